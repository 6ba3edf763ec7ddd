#!/usr/bin/env python3
"""Fails when a connect() to a lambda or functor names no context object.

Without a context the connection outlives whatever the lambda captured. Qt 6.7 and later refuse
such a connect() at compile time under QT_NO_CONTEXTLESS_CONNECT; this check holds older Qt to
the same rule. Usage: check-connections.py SOURCE_ROOT
"""
import pathlib
import re
import sys


def arguments(text, start):
    """The top-level arguments of the call whose '(' ends just before start, and its end."""
    depth, current, found, i = 1, "", [], start
    while i < len(text) and depth:
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        if depth == 1 and c == ",":
            found.append(current.strip())
            current = ""
        elif depth:
            current += c
        i += 1
    found.append(current.strip())
    return found


root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
folders = ["app", "bench", "cli", "device", "flashengine", "fuzz", "loader", "pocketquery", "sim", "tests"]
problems = []
for folder in folders:
    for path in sorted((root / folder).rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        text = path.read_text(encoding="utf-8")
        for call in re.finditer(r"\bconnect\(", text):
            args = arguments(text, call.end())
            # sender, signal, functor: a third argument that is no &Class::member is a functor.
            if len(args) == 3 and not args[2].startswith("&"):
                line = text.count("\n", 0, call.start()) + 1
                problems.append(f"{path.relative_to(root)}:{line}: connect() without a context object")
print("\n".join(problems) if problems else "every connect() to a functor names its context")
sys.exit(1 if problems else 0)
