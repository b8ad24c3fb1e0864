"""The ledger of equivalent faults, scripts/mutants.equivalent: one
entry a line, FILE, the line as it is, the line with the fault and why,
between marks that no line of C++ holds."""
import os
import re

from . import ROOT

EQUIVALENTS = os.path.join(ROOT, "scripts", "mutants.equivalent")
SEPARATOR = " \u2016 "


def joined(text):
    """A fault's line, or its lines, as the ledger writes them."""
    return " / ".join(part.strip() for part in text.split("\n"))


def key(text):
    """A line's code as the ledger matches it: without its comments and
    its blanks, so that an entry outlives a line's reformatting."""
    return re.sub(r"\s+", "", re.sub(r"//.*?(?= / |$)", "", text))


def read_equivalents():
    """The ledger: {(file, key of the line, key of the fault): (reason,
    ledger line number)}, and the numbers of its lines that are not entries
    of four fields."""
    known = {}
    malformed = []
    if os.path.exists(EQUIVALENTS):
        for number, line in enumerate(open(EQUIVALENTS, encoding="utf-8"), start=1):
            if not line.strip() or line.startswith("#"):
                continue
            parts = [p.strip() for p in line.split(SEPARATOR)]
            if len(parts) != 4 or not all(parts):
                malformed.append(number)
                continue
            known[(parts[0], key(parts[1]), key(parts[2]))] = (parts[3], number)
    return known, malformed
