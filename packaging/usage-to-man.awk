# Turns one command's usage text into man page markup: its "Usage: " line becomes a subsection
# heading, each "  -x VALUE   text" line (with the further-indented lines under it) a tagged
# paragraph, the exit statuses a paragraph of their own, and the other lines plain paragraphs that
# the formatter fills.

# Option names are written with \- so that they print as the minus signs one types.
function minus_signs(text) {
    gsub(/-/, "\\-", text)
    return text
}

function plain(text,    i, words, count, result) {
    gsub(/\\/, "\\e", text)
    count = split(text, words, " ")
    result = ""
    for (i = 1; i <= count; i++) {
        if (words[i] ~ /^[[("]?--?[A-Za-z]/)
            words[i] = minus_signs(words[i])
        result = result (i > 1 ? " " : "") words[i]
    }
    # A line that starts with a dot or an apostrophe would be read as a request.
    if (result ~ /^[.']/)
        result = "\\&" result
    return result
}

NR == 1 && sub(/^Usage: /, "") {
    heading = $0
    next
}

# The usage's further lines, aligned under its first, belong to the heading; a line of its own
# such as "[--json]" would be read by help2man as the name of a section.
heading != "" && /^ +\[/ {
    sub(/^ +/, "")
    heading = heading " " $0
    next
}

heading != "" {
    printf ".SS \"%s\"\n", minus_signs(heading)
    heading = ""
}

/^  -/ {
    line = substr($0, 3)
    if (match(line, /  +/)) {
        option = substr(line, 1, RSTART - 1)
        text = substr(line, RSTART + RLENGTH)
    } else {
        option = line
        text = ""
    }
    printf ".TP\n.B %s\n", minus_signs(option)
    if (text != "")
        print plain(text)
    in_options = 1
    next
}

/^   / && in_options {
    sub(/^ +/, "")
    print plain($0)
    next
}

# The exit statuses are a paragraph of their own, under a bold label.
sub(/^Exit status: */, "") {
    printf ".PP\n.B Exit status:\n"
    in_options = 0
}

NF {
    if (in_options)
        print ".PP"
    in_options = 0
    print plain($0)
}
