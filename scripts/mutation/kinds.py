"""The kinds of fault, each a rule over the model of C++ (cpp.py): where
it applies and what it writes there."""
import os
import re

from . import ROOT
from .cpp import (CONSTANT, DECLARATION, INSTRUCTION, WIDE, all_code, code_mask, compile_time_lines,
                  constants_in_scope, constants_of, function_start, independent, is_instruction, is_simple_statement,
                  last_code_line, operand_bounds, typed_names)
from .ledger import joined, key

# The integer types that hold no size of the program's input here: an int
# holds a status, a <cerrno> or DOS cause, a drive's number or a handle;
# an unsigned, the CRC's register; an int16_t, a field of a date or a time.
# Sizes, positions and totals are size_t, uint32_t, uint16_t, long and
# int32_t, which are narrowed.
HOLDS_NO_SIZE = ("int", "unsigned", "int16_t")
NARROWER = {"uint32_t": "uint16_t", "uint16_t": "uint8_t", "int32_t": "int16_t", "int16_t": "int8_t",
            "size_t": "uint16_t", "unsigned long": "uint16_t", "long": "int16_t", "unsigned": "uint16_t",
            "int": "int16_t"}


def families(lines, masks, index, near, fixed):
    """The faults of the families that slip past the simple kinds: a named
    constant replaced by a neighbour of its type, a word read as its first
    byte, a 7-bit mask added or moved past a case conversion, an operand of
    && or || dropped, a result narrowed by a cast, a returned value replaced
    by another name of its type."""
    line, mask = lines[index], masks[index]
    faults = []

    def add(start, end, new, what):
        if all_code(mask, start, end):
            faults.append((start, end, new, what))

    declaration = re.match(r"^\s*(?:(?:static|inline)\s+)*constexpr\s+[\w:]+\s+(\w+)\s*=", line)
    for m in re.finditer(r"\b(\w+)\b", line):
        member = line[:m.start()].endswith((".", "->"))
        if m.group(1) in near and not member and not (declaration and declaration.start(1) == m.start()):
            for other in near[m.group(1)]:
                add(m.start(), m.end(), other, "%s -> %s" % (m.group(1), other))
    for m in re.finditer(r"\bread_word\(([^()]*)\)", line):
        if not re.match(r"^\s*[\w:]+\s+$", line[:m.start()]):  # not its own definition
            add(m.start(), m.end(), "(%s)[0]" % m.group(1), "word read as its first byte")
    for m in re.finditer(r"\bascii_upper\(([^()]*(?:\([^()]*\))?[^()]*)\)", line):
        tail = line[m.end():]
        if re.match(r"\)?\s*&\s*0x7[Ff]", tail):
            continue
        add(m.start(), m.end(), "ascii_upper(static_cast<char>(%s & 0x7F))" % m.group(1), "masked to 7 bits")
    m = re.search(r"static_cast<unsigned char>\(ascii_upper\(([^()]*)\)\) & 0x7F", line)
    if m:
        add(m.start(), m.end(), "static_cast<unsigned char>(ascii_upper(static_cast<char>(%s & 0x7F)))" % m.group(1),
            "mask and case conversion swapped")
    faults += [f for f in dropped_operands(line, mask) if all_code(mask, f[0], f[0] + 1)]
    if not fixed:
        m = re.match(r"^(\s*)return (.+);\s*$", line)
        returns = lines[function_start(lines, index)].split("(")[0].split()
        wide = len(returns) >= 2 and returns[-2] in WIDE
        if m and m.group(2) not in ("{}", "0", "true", "false", "nullptr") and not m.group(2).startswith("{"):
            # A literal's or a named constant's value is fixed while
            # compiling: no cast narrows it at run time.
            if wide and not fixed_value(m.group(2), near) and not fixed_call(m.group(2)):
                add(m.start(2), m.end(2), "static_cast<uint16_t>(%s)" % m.group(2), "result narrowed to 16 bits")
            names = typed_names(lines, index)
            value = m.group(2).strip()
            for kind, group in names.items():
                if value in group:
                    for other in group:
                        if other != value:
                            add(m.start(2), m.end(2), other, "returned %s -> %s" % (value, other))
        m = re.match(r"^(\s*(\w+) [-+*]?= )(.+);\s*$", line)
        if m and not DECLARATION.match(line):
            wide_names = [n for kind, group in typed_names(lines, index).items() if kind in WIDE for n in group]
            if m.group(2) in wide_names and not fixed_value(m.group(3), near) and not fixed_call(m.group(3)):
                add(m.end(1), m.end(3), "static_cast<uint16_t>(%s)" % m.group(3), "result narrowed to 16 bits")
    return faults


def takes_input(lines, index, at):
    """Whether the value of the type at `at` of lines[index] may come from
    the program's input (a library's bytes, a word, a folder): a type is
    narrowed only there, for a narrower type elsewhere still holds every
    value that the program gives it. Not from input: a loop counter that
    runs between fixed values; a parameter to which every call in the
    program passes a fixed value; a function's result when every return
    gives one. A fixed value is a literal, a named constant, or a choice
    between them."""
    line = lines[index]
    constants = project_constants()
    m = re.match(r"^\s*for \((?:const\s+)?[\w:]+ (\w+) = ([^;]+); \1 [<>]=? ([^;&|]+?)(?: (?:&&|\|\|) [^;]*)?;", line)
    if m and at < m.start(1) and fixed_value(m.group(2), constants) and fixed_value(m.group(3), constants):
        return False
    header = re.match(r"^[\w:<>,* &]+?\b(\w+)\((.*)\)\s*(const)?\s*$", line)
    if header is None or function_start(lines, index) != index:
        return True
    name, opened = header.group(1), header.start(2)
    if at < header.start(1):
        return not returns_only_fixed(lines, index, constants)
    place = line[opened:at].count(",")
    arguments = [call[place] for call in calls_of(name) if place < len(call)]
    return not arguments or not all(fixed_value(argument, constants) for argument in arguments)


def returns_only_fixed(lines, index, constants):
    """Whether every return of the function whose header is lines[index]
    gives a fixed value; false for a function without a body here."""
    if index + 1 >= len(lines) or lines[index + 1].strip() != "{":
        return False
    returns = []
    for line in lines[index + 2:]:
        if line.startswith("}"):
            break
        m = re.match(r"^\s*return (.+);\s*$", line)
        if m:
            returns.append(m.group(1))
        elif re.match(r"^\s*return\b", line):
            return False
    return bool(returns) and all(fixed_value(value, constants) or fixed_call(value) for value in returns)


_constants = None
_calls = {}
_fixed_results = {}


def fixed_call(expression):
    """Whether an expression is a call of a function of the program whose
    every return gives a fixed value."""
    m = re.match(r"^(\w+)\([^()]*(?:\([^()]*\)[^()]*)*\)$", expression.strip())
    if m is None:
        return False
    name = m.group(1)
    if name not in _fixed_results:
        _fixed_results[name] = False
        for text in source_texts():
            lines = text.split("\n")
            for index, line in enumerate(lines):
                if re.match(r"^[\w:<>,* &]+?\b" + re.escape(name) + r"\(.*\)\s*(const)?\s*$", line) \
                        and index + 1 < len(lines) and lines[index + 1].strip() == "{":
                    _fixed_results[name] = returns_only_fixed(lines, index, project_constants())
    return _fixed_results[name]


def source_texts():
    for directory, _, files in os.walk(os.path.join(ROOT, "src")):
        for name in sorted(files):
            if name.endswith((".cpp", ".h", ".c")):
                yield open(os.path.join(directory, name), encoding="utf-8").read()


def project_constants():
    """The names of every named constant of the program."""
    global _constants
    if _constants is None:
        _constants = set()
        for text in source_texts():
            lines = text.split("\n")
            _constants.update(name for _, name in constants_of(lines, code_mask(lines)))
    return _constants


def calls_of(name):
    """The argument lists of every call of a function in the program, each
    a list of its arguments' texts; its declarations and its definition are
    no calls."""
    if name not in _calls:
        found = []
        for text in source_texts():
            for m in re.finditer(r"(?<![\w.>:])" + re.escape(name) + r"\(", text):
                before = text[text.rfind("\n", 0, m.start()) + 1:m.start()]
                if re.match(r"^\s*(?:(?:static|inline|constexpr|extern|const)\s+)*[\w:<>]+[\s*&]+$", before):
                    continue
                arguments = split_arguments(text, m.end())
                if arguments is not None:
                    found.append(arguments)
        _calls[name] = found
    return _calls[name]


def split_arguments(text, start):
    """The arguments of a call whose '(' ends before `start`, split at the
    commas outside brackets; None where the call does not close."""
    depth, arguments, current = 0, [], ""
    for c in text[start:start + 2000]:
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                arguments.append(current.strip())
                return [a for a in arguments if a] if any(arguments) else []
            depth -= 1
        elif c == "," and depth == 0:
            arguments.append(current.strip())
            current = ""
            continue
        current += c
    return None


def fixed_value(expression, constants):
    """Whether an expression is a literal or one of the named constants, or
    a choice (?:) between two of them."""
    text = expression.strip()
    choice = re.match(r"^[^?]+\?([^:]+):([^:]+)$", text)
    if choice:
        return fixed_value(choice.group(1), constants) and fixed_value(choice.group(2), constants)
    return bool(re.match(r"^-?(0[xX][0-9A-Fa-f]+|\d+)[uUlL]*$", text)) or text in constants or \
        bool(re.match(r"^sizeof\b", text))


def replacements(line, mask, previous="", fixed=False, lines=None, index=None):
    """The faults of one line: (start, end, new text, description); the
    line before it tells whether a statement starts here."""
    faults = []

    def add(start, end, new, what):
        if all_code(mask, start, end):
            faults.append((start, end, new, what))

    for m in re.finditer(r"(?<=[ (])(<=|>=|<|>|==|!=)(?= )", line):
        op = m.group(1)
        for new in {"<": ["<="], "<=": ["<"], ">": [">="], ">=": [">"], "==": ["!="], "!=": ["=="]}[op]:
            add(m.start(1), m.end(1), new, "'%s' -> '%s'" % (op, new))
    for m in re.finditer(r"(?<![\w.'])(0[xX][0-9A-Fa-f]+|\d+)([uUlL]*)(?![\w.'])", line):
        text, suffix = m.group(1), m.group(2)
        value = int(text, 16) if text.lower().startswith("0x") else int(text, 10)
        for delta in (1, -1):
            if value + delta < 0:
                continue
            new = (hex(value + delta) if text.lower().startswith("0x") else str(value + delta)) + suffix
            add(m.start(), m.end(), new, "%s -> %s" % (text + suffix, new))
    for m in re.finditer(r"&&|\|\|", line):
        new = "||" if m.group() == "&&" else "&&"
        add(m.start(), m.end(), new, "'%s' -> '%s'" % (m.group(), new))
    for m in re.finditer(r"!(?!=)", line):
        add(m.start(), m.end(), "", "'!' dropped")
    for m in re.finditer(r"\b(unsigned long|uint32_t|uint16_t|int32_t|int16_t|size_t|unsigned|long|int)\b(?!\s*[(:]|_)", line):
        if m.group(1) in ("unsigned", "long") and re.match(r"\s+(long|int|char|short)\b", line[m.end():]):
            continue
        if fixed or CONSTANT.match(line):
            break
        if m.group(1) in HOLDS_NO_SIZE or (lines is not None and not takes_input(lines, index, m.start())):
            continue
        new = NARROWER[m.group(1)]
        add(m.start(), m.end(), new, "%s -> %s" % (m.group(1), new))
    m = re.match(r"^(\s*)return (.+);\s*$", line)
    if m and m.group(2) not in ("{}", "0", "true", "false", "nullptr"):
        add(m.start(2), m.end(2), "{}", "returned value -> {}")
    for m in re.finditer(r"\b\w+\(([^(),]+), ([^(),]+)\)", line):
        a, b = m.group(1).strip(), m.group(2).strip()
        if a != b:
            add(m.start(1), m.end(2), "%s, %s" % (b, a), "arguments swapped")
    if is_simple_statement(line, mask, previous):
        faults.append((len(line) - len(line.lstrip()), len(line.rstrip()), ";", "statement deleted"))
    return faults


OPPOSITE_JUMP = {"je": "jne", "jne": "je", "jz": "jnz", "jnz": "jz", "jb": "jae", "jae": "jb", "jnb": "jb",
                 "jc": "jnc", "jnc": "jc", "ja": "jbe", "jbe": "ja", "jl": "jge", "jge": "jl", "jg": "jle",
                 "jle": "jg", "js": "jns", "jns": "js"}


def asm_replacements(line, mask):
    """The faults of one line of assembly: a conditional jump made its
    opposite, an immediate +1 or -1."""
    faults = []

    def add(start, end, new, what):
        if all_code(mask, start, end):
            faults.append((start, end, new, what))

    m = re.match(r"^(\s+)(j[a-z]+)\b", line)
    if m and m.group(2) in OPPOSITE_JUMP:
        new = OPPOSITE_JUMP[m.group(2)]
        add(m.start(2), m.end(2), new, "'%s' -> '%s'" % (m.group(2), new))
    for m in re.finditer(r"\$(0[xX][0-9A-Fa-f]+|\d+)\b", line):
        text = m.group(1)
        value = int(text, 16) if text.lower().startswith("0x") else int(text, 10)
        for delta in (1, -1):
            if value + delta < 0:
                continue
            new = hex(value + delta) if text.lower().startswith("0x") else str(value + delta)
            add(m.start(1), m.end(1), new, "$%s -> $%s" % (text, new))
    return faults


def dropped_operands(line, mask):
    """Each operand of && or || dropped: the condition with the other alone."""
    faults = []
    for m in re.finditer(r"&&|\|\|", line):
        if not all_code(mask, m.start(), m.end()):
            continue
        left, right = operand_bounds(line, mask, m.start(), m.end())
        a, b = line[left:m.start()], line[m.end():right]
        if a.strip() and b.strip():
            lead = a[:len(a) - len(a.lstrip())]
            tail = b[len(b.rstrip()):]
            faults.append((left, right, lead + b.strip() + tail, "left of '%s' dropped" % m.group()))
            faults.append((left, right, lead + a.strip() + tail, "right of '%s' dropped" % m.group()))
    return faults


def neighbours(constants):
    """For each constant, the constants of its type declared just before
    and just after it."""
    by_type = {}
    for kind, name in constants:
        by_type.setdefault(kind, []).append(name)
    result = {}
    for names in by_type.values():
        for i, name in enumerate(names):
            result[name] = [n for n in (names[i - 1] if i > 0 else None, names[i + 1] if i + 1 < len(names) else None)
                            if n is not None and n != name]
    return result


def faults_of(path, text, wanted):
    """Every fault of a file: the faults on the lines `wanted` (None: all)
    as (path, line number, line, line with the fault, what), and the ledger
    keys of every fault made anywhere in the file."""
    lines = text.split("\n")
    masks = code_mask(lines)
    fixed = compile_time_lines(lines, masks)
    assembly = path.endswith(".S")
    near = neighbours(constants_in_scope(path, lines, masks)) if not assembly else {}
    faults = []
    made = set()
    for number, (line, mask) in enumerate(zip(lines, masks), start=1):
        previous = last_code_line(lines, masks, number - 1)
        found = (asm_replacements(line, mask) if assembly
                 else replacements(line, mask, previous, number - 1 in fixed, lines, number - 1)
                 + families(lines, masks, number - 1, near, number - 1 in fixed))
        for start, end, new, what in found:
            mutated = line[:start] + new + line[end:]
            made.add((path, key(joined(line)), key(joined(mutated))))
            if wanted is None or number in wanted:
                faults.append((path, number, line, mutated, what))
        # Two adjacent instructions or statements swapped: the fault spans
        # both lines.
        if assembly:
            adjacent = number < len(lines) and is_instruction(line, mask) and is_instruction(lines[number], masks[number])
        else:
            adjacent = number < len(lines) and is_simple_statement(line, mask, previous) \
                and is_simple_statement(lines[number], masks[number], line.strip()) \
                and not independent(line, lines[number])
        if adjacent and line.strip() != lines[number].strip():
            both, swapped = line + "\n" + lines[number], lines[number] + "\n" + line
            made.add((path, key(joined(both)), key(joined(swapped))))
            if wanted is None or number in wanted or number + 1 in wanted:
                faults.append((path, number, both, swapped, "instructions swapped" if assembly else "statements swapped"))
    return faults, made
