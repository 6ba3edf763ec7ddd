#!/usr/bin/env python3
"""Fails when a text of the window's folders may reach the user without going through translation.

Looks at every string literal of the .cpp and .h files under app/ and loader/ that reads as words
(two words or more, or a sentence's end). Such a literal must lie inside a call that translates it
(tr, QCoreApplication::translate, QT_TRANSLATE_NOOP, ...) or inside a logging call, which the user
does not read. A text that is meant to stay as it is (the product's name, a text for the command
line, which stays English) says so on its line or the line above: "// not translated: why".
Usage: check-translatable.py SOURCE_ROOT
"""
import pathlib
import re
import sys

FOLDERS = ("app", "loader")
TRANSLATING = {"tr", "translate", "QT_TRANSLATE_NOOP", "QT_TR_NOOP", "QT_TRANSLATE_N_NOOP",
               "QT_TR_N_NOOP", "qtTrId"}
LOGGING = {"qCDebug", "qCInfo", "qCWarning", "qCCritical", "qDebug", "qInfo", "qWarning",
           "qCritical", "qFatal", "Q_ASSERT", "Q_ASSERT_X", "static_assert"}
EXEMPT = "not translated:"
WORDS = re.compile(r"[A-Za-z]{2,}[ ,:;']+[A-Za-z]{2,}|[A-Za-z]{2,}[.!?]$")


def literals(text):
    """Each string literal's start and contents; comments and character literals are skipped."""
    i, found = 0, []
    while i < len(text):
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = len(text) if i < 0 else i
        elif text.startswith("/*", i):
            i = text.find("*/", i + 2) + 2
        elif text[i] == "'":
            i += 1
            while i < len(text) and text[i] != "'":
                i += 2 if text[i] == "\\" else 1
            i += 1
        elif text[i] == '"':
            start, i = i, i + 1
            while i < len(text) and text[i] != '"':
                i += 2 if text[i] == "\\" else 1
            found.append((start, text[start + 1:i]))
            i += 1
        else:
            i += 1
    return found


def literal_end(literal):
    start, contents = literal
    return start + len(contents) + 2


def statement_start(text, position):
    """Where the statement that holds position begins, about: after the last ';' or block."""
    return max(text.rfind(";", 0, position), text.rfind("{\n", 0, position)) + 1


def enclosing_calls(text, position):
    """The names of the calls whose parentheses hold position, innermost first."""
    names, depth, i = [], 0, position - 1
    begin = statement_start(text, position)
    while i >= begin:
        c = text[i]
        if c in ")]}":
            depth += 1
        elif c in "([{":
            if depth:
                depth -= 1
            elif c == "(":
                name = re.search(r"([A-Za-z_][A-Za-z_0-9]*)\s*$", text[:i])
                names.append(name.group(1) if name else "")
        i -= 1
    return names


def problems(path, text):
    lines = text.split("\n")
    found = literals(text)
    for index, (start, contents) in enumerate(found):
        # A literal that continues the one before it ("..." "...") is one text with it.
        while index > 0 and not text[literal_end(found[index - 1]):found[index][0]].strip():
            index -= 1
        start = found[index][0]
        line = text.count("\n", 0, start)
        if text[text.rfind("\n", 0, start) + 1:start].lstrip().startswith("#include"):
            continue
        if not WORDS.search(contents):
            continue
        calls = set(enclosing_calls(text, start))
        if calls & (TRANSLATING | LOGGING):
            continue
        # The note may stand on the line above the statement or on any of its lines.
        first = text.count("\n", 0, statement_start(text, start))
        if any(EXEMPT in lines[number] for number in range(max(first - 1, 0), line + 1)):
            continue
        yield f"{path}:{line + 1}: \"{contents}\" is not translated"


def main():
    root = pathlib.Path(sys.argv[1])
    found = []
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in (".cpp", ".h"):
                found += problems(path.relative_to(root), path.read_text(encoding="utf-8"))
    for problem in found:
        print(problem)
    if found:
        print(f"{len(found)} texts escape translation: wrap them in tr() or "
              f"QCoreApplication::translate(), or say \"// {EXEMPT} why\" beside them")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
