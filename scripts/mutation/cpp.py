"""A model of C++ and of the assembly of start.S made of regular
expressions, enough for the faults to find their places: which characters
are code, which lines are statements or fixed while compiling, the named
constants in scope, and the names of a function by type."""
import os
import re

from . import ROOT

# A declaration of a constant: its type cannot narrow a value that comes at
# run time.
CONSTANT = re.compile(r"^\s*(?:(?:static|inline)\s+)*constexpr\s+[\w:<>]+\s+\w+(?:\[\w*\])?\s*=")


def code_mask(lines):
    """For each line, which characters are code: not in a comment, a
    string or a character literal, and not a preprocessor line."""
    masks = []
    in_block = False
    for line in lines:
        mask = [False] * len(line)
        if not in_block and line.lstrip().startswith("#"):
            masks.append(mask)
            continue
        i = 0
        while i < len(line):
            if in_block:
                end = line.find("*/", i)
                if end < 0:
                    break
                in_block = False
                i = end + 2
                continue
            if line.startswith("//", i):
                break
            if line.startswith("/*", i):
                in_block = True
                i += 2
                continue
            c = line[i]
            if c in "\"'":
                j = i + 1
                while j < len(line) and line[j] != c:
                    j += 2 if line[j] == "\\" else 1
                i = j + 1
                continue
            mask[i] = True
            i += 1
        masks.append(mask)
    return masks


def all_code(mask, start, end):
    return all(mask[start:end])


DECLARATION = re.compile(r"^\s*(?:(?:const|constexpr|extern|static|inline|struct|unsigned)\s+)*[\w:]+(?:<[^;]*>)?[\s*&]+\w+\s*(?:=|;|\[|\{|\()")
NOT_DELETED = ("return", "break", "continue", "goto", "throw", "case", "default", "using", "typedef", "static_assert",
               "extern", "}", "{")


def is_simple_statement(line, mask, previous):
    """A whole statement on one line that is not a declaration: it can be
    deleted (left as an empty statement) and still compile."""
    stripped = line.strip()
    start = len(line) - len(line.lstrip())
    if not stripped.endswith(";") or stripped.startswith(NOT_DELETED) or DECLARATION.match(line):
        return False
    end = len(line.rstrip())
    if not (mask[start] and mask[end - 1]):
        return False
    before = previous.rstrip()
    return before.endswith((";", "{", "}", ")", "else")) or before == ""


def compile_time_lines(lines, masks):
    """The lines whose integers are all fixed while compiling: the bodies
    of consteval functions, and template parameter lists."""
    fixed = set()
    depth = 0
    inside_from = None
    body_open = False
    for number, (line, mask) in enumerate(zip(lines, masks)):
        code = "".join(c for c, is_code in zip(line, mask) if is_code)
        if re.match(r"^\s*template\s*<", code):
            fixed.add(number)
        if inside_from is None and re.search(r"\bconsteval\b", code):
            inside_from = depth
            body_open = False
        for c in code:
            if c in "{}":
                depth += 1 if c == "{" else -1
                # The body is open once a brace stays open past the start
                # (an initializer such as text{} opens and closes at once).
                if inside_from is not None and depth > inside_from and c == "{" and code.rstrip().endswith("{"):
                    body_open = True
        if inside_from is not None:
            fixed.add(number)
            if body_open and depth <= inside_from:
                inside_from = None
    return fixed


INSTRUCTION = re.compile(r"^\s+[a-z][a-z0-9]*(\s|$)")


def is_instruction(line, mask):
    code = "".join(c for c, is_code in zip(line, mask) if is_code)
    return bool(INSTRUCTION.match(code)) and not code.strip().startswith(".")


def operand_bounds(line, mask, start, end):
    """The left operand of the operator at line[start:end], from where it
    begins, and the right one, to where it ends: at the nearest '(' or ')'
    that is not matched inside it, an operator of the same level, or a ','
    or ';' of its level."""
    depth = 0
    left = start
    while left > 0:
        c = line[left - 1]
        if mask[left - 1]:
            if c == ")":
                depth += 1
            elif c == "(":
                if depth == 0:
                    break
                depth -= 1
            elif depth == 0 and (c in ",;?=" or (c == ":" and line[left - 2:left] != "::" and line[left:left + 1] != ":")
                                 or line[left - 2:left] in ("&&", "||")):
                # An '=' of ==, !=, <= or >= is part of an operator of a
                # higher level, not an assignment's.
                if c != "=" or (line[left - 2:left] not in ("==", "!=", "<=", ">=") and line[left:left + 1] != "="):
                    break
            elif depth == 0 and line[left - 7:left] == "return ":
                break
        left -= 1
    depth = 0
    right = end
    while right < len(line):
        c = line[right]
        if mask[right]:
            if c == "(":
                depth += 1
            elif c == ")":
                if depth == 0:
                    break
                depth -= 1
            elif depth == 0 and (c in ",;?" or (c == ":" and line[right:right + 2] != "::" and line[right - 1] != ":")
                                 or line[right:right + 2] in ("&&", "||")):
                break
        right += 1
    return left, right


def constants_of(lines, masks):
    """The named constants declared at namespace scope in a file (not
    indented: no member of a struct, no local), in order: (type, name)."""
    found = []
    for line, mask in zip(lines, masks):
        m = re.match(r"^(?:(?:static|inline)\s+)*constexpr\s+([\w:]+)\s+(\w+)\s*=", line)
        if m and mask[m.start(2)]:
            found.append((m.group(1), m.group(2)))
    return found


def constants_in_scope(path, lines, masks, seen=None):
    """The named constants of a file and of the project's headers that it
    includes, itself or through another header, each header's in its own
    order."""
    seen = set() if seen is None else seen
    found = []
    for m in re.finditer(r'^#include "([^"]+)"', "\n".join(lines), re.M):
        header = os.path.join(ROOT, "src", m.group(1))
        if os.path.isfile(header) and header not in seen:
            seen.add(header)
            header_lines = open(header, encoding="utf-8").read().split("\n")
            found += constants_in_scope(header, header_lines, code_mask(header_lines), seen)
    return found + constants_of(lines, masks)


def independent(first, second):
    """Two statements that each write one place, different ones, and that
    neither reads the other's place, nor the whole of its variable: the
    order of such statements cannot matter. Two elements of one array are
    different places only where a fixed index tells them apart."""
    def written(line):
        """(place, what the statement reads besides it) or None."""
        m = re.match(r"^\s*([\w.\[\]>-]+) [-+*]?= (.+);", line) \
            or re.match(r"^\s*std::memcpy\(([\w.]+), (.+)\);", line)
        if m:
            return m.group(1), m.group(2)
        m = re.match(r"^\s*(?:\+\+|--)([\w.]+);", line) or re.match(r"^\s*([\w.]+)(?:\+\+|--);", line)
        if m:
            return m.group(1), ""
        # A member function of a standard container changes its object and
        # reads its arguments.
        m = re.match(r"^\s*(\w+)\.(?:clear|push_back|reserve|shrink_to_fit)\((.*)\);", line)
        return (m.group(1), m.group(2)) if m else None

    def reads(expression, place):
        variable = re.match(r"\w*", place).group() or place
        return re.search(r"(?<![\w.])%s(?!\w)" % re.escape(place), expression) \
            or re.search(r"(?<![\w.])%s\b(?![.\[]|->)" % re.escape(variable), expression)

    def apart(one, other):
        """Whether two places are surely different ones: not one a part of
        the other, and elements of an array only at different fixed
        indexes."""
        for whole, part in ((one, other), (other, one)):
            if part == whole or (part.startswith(whole) and part[len(whole)] in ".[-"):
                return False
        if re.sub(r"\[[^\[\]]*\]", "[]", one) != re.sub(r"\[[^\[\]]*\]", "[]", other):
            return True
        for x, y in zip(re.findall(r"\[([^\[\]]*)\]", one), re.findall(r"\[([^\[\]]*)\]", other)):
            if x != y:
                return x.isdigit() and y.isdigit()
        return False

    a, b = written(first), written(second)
    if not (a and b) or not apart(a[0], b[0]):
        return False
    return not reads(b[1], a[0]) and not reads(a[1], b[0])


def function_start(lines, index):
    """The line of the header of the function that lines[index] is in."""
    start = index
    while start > 0 and not re.match(r"^[\w:<>,* &\[\]]+\b\w+\(.*\)\s*(const)?\s*$", lines[start]):
        start -= 1
    return start


WIDE = ("size_t", "int", "long", "unsigned", "uint32_t", "int32_t", "unsignedlong")


def typed_names(lines, index):
    """The parameters and the local variables declared before lines[index]
    in its function, by type: {type: [names]}."""
    names = {}
    start = function_start(lines, index)
    header = lines[start]
    params = re.search(r"\((.*)\)", header)
    declarations = []
    if params:
        declarations += [p.strip() for p in params.group(1).split(",")]
    for line in lines[start + 1:index]:
        m = re.match(r"^\s*((?:const\s+)?[\w:]+)\s+(\w+)\s*(?:=|;|\{)", line)
        if m:
            declarations.append(m.group(1) + " " + m.group(2))
    for declaration in declarations:
        m = re.match(r"^((?:const\s+)?[\w:]+[\s*&]+)(\w+)$", declaration)
        if m:
            names.setdefault(m.group(1).replace(" ", ""), []).append(m.group(2))
    return names


def last_code_line(lines, masks, index):
    """The code of the nearest line before lines[index] that has any."""
    for i in range(index - 1, -1, -1):
        code = "".join(c for c, is_code in zip(lines[i], masks[i]) if is_code).strip()
        if code:
            return code
        if lines[i].lstrip().startswith("#"):
            return ";"
    return ""
