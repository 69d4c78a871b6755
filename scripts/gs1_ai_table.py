#!/usr/bin/python3
"""Derives layers/text/gs1_ai_table.inc from the data in layers/text/gs1/: the GS1
Syntax Dictionary's entries (ai-syntax.txt) and the ISO 3166-1 and ISO 4217 code
lists that its linters check (iso3166.txt, iso4217.txt).

    gs1_ai_table.py DATA_DIR OUTPUT_INC          write the table
    gs1_ai_table.py --check DATA_DIR OUTPUT_INC  exit 1 if OUTPUT_INC is not what it writes

Each entry line of ai-syntax.txt is  AIs [flags] Components [KeyVal...] [# Title]:
AIs is one AI or a range (3100-3105); the flag "*" marks the AIs of GS1's table of
element strings with predefined length (no FNC1 after them). Other flags ("?") are
left out of the table (see layers/text/qr_gs1.h). Components are Type Length[,linter...],
in square brackets when optional; "req=" and "ex=" name the AIs an AI must or must
not appear with ("n" for any digit, "+" for all of a group); "dlpkey" (GS1 Digital
Link keys) is left out.
"""
import re
import sys

MAX_COMPONENTS = 5
MAX_LINTERS = 3

COMPONENT = re.compile(r"^(\[?)([NXYZ])(\d+|\.\.\d+)(\]?)((?:,[a-z0-9]+)*)$")


class TableError(Exception):
    pass


def parse_component(token, where):
    match = COMPONENT.match(token)
    if not match or (match.group(1) == "") != (match.group(4) == ""):
        raise TableError(f"{where}: component {token!r} is not Type Length[,linter...]")
    optional = match.group(1) == "["
    length = match.group(3)
    if length.startswith(".."):
        low, high = 1, int(length[2:])
    else:
        low = high = int(length)
    linters = [name for name in match.group(5).split(",") if name]
    if len(linters) > MAX_LINTERS:
        raise TableError(f"{where}: more than {MAX_LINTERS} linters in {token!r}")
    shown = match.group(2) + length
    return {
        "type": match.group(2),
        "min": low,
        "max": high,
        "optional": optional,
        "linters": linters,
        "shown": f"[{shown}]" if optional else shown,
    }


def parse_line(line, number):
    where = f"line {number}"
    body, _, title = line.partition("#")
    tokens = body.split()
    if not tokens:
        raise TableError(f"{where}: no AI")
    ais = tokens.pop(0)
    match = re.match(r"^(\d{2,4})(?:-(\d{2,4}))?$", ais)
    if not match:
        raise TableError(f"{where}: {ais!r} is not an AI or a range of AIs")
    first, last = match.group(1), match.group(2) or match.group(1)
    if len(first) != len(last) or first > last:
        raise TableError(f"{where}: range {ais!r} is not of AIs of one length")
    flags = ""
    if tokens and re.match(r"^[*?!]+$", tokens[0]):
        flags = tokens.pop(0)
    components, req, ex = [], [], []
    while tokens and not re.match(r"^(req=|ex=|dlpkey)", tokens[0]):
        components.append(parse_component(tokens.pop(0), where))
    for token in tokens:
        if token.startswith("req="):
            req.append(token[4:])
        elif token.startswith("ex="):
            ex.append(token[3:])
        elif not re.match(r"^dlpkey(=.*)?$", token):
            raise TableError(f"{where}: unknown attribute {token!r}")
    if not components or len(components) > MAX_COMPONENTS:
        raise TableError(f"{where}: 1 to {MAX_COMPONENTS} components expected")
    # The parser takes components in order: all but the last have a fixed
    # length, and once one is optional all that follow are.
    for i, component in enumerate(components):
        if i + 1 < len(components) and component["min"] != component["max"]:
            raise TableError(f"{where}: a variable-length component before the last")
        if i > 0 and components[i - 1]["optional"] and not component["optional"]:
            raise TableError(f"{where}: a mandatory component after an optional one")
    for group in req + ex:
        for name in re.split(r"[,+]", group):
            if not re.match(r"^\d[\dn]{1,3}$", name):
                raise TableError(f"{where}: {name!r} in req= or ex= is not an AI")
    return {
        "first": first,
        "last": last,
        "predefined": "*" in flags,
        "components": components,
        "req": " ".join(req),
        "ex": ",".join(ex),
        "title": title.strip(),
    }


def parse(text):
    entries = []
    for number, line in enumerate(text.splitlines(), 1):
        if line.strip() and not line.lstrip().startswith("#"):
            entries.append(parse_line(line, number))
    entries.sort(key=lambda entry: (len(entry["first"]), entry["first"]))
    for before, after in zip(entries, entries[1:]):
        if len(before["first"]) == len(after["first"]) and before["last"] >= after["first"]:
            raise TableError(f"AIs {before['first']} and {after['first']}: ranges overlap")
    return entries


def enumerator(linter):
    return "k" + linter[0].upper() + linter[1:]


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def render(entries, source):
    linters = sorted({name for e in entries for c in e["components"] for name in c["linters"]})
    out = [
        f"// gs1_ai_table.inc - generated by scripts/gs1_ai_table.py from {source}",
        "// (the GS1 Syntax Dictionary, Apache License 2.0), gs1/iso3166.txt and",
        "// gs1/iso4217.txt; do not edit, run the script.",
        "// Included by gs1.cpp, which defines Component and Entry.",
        "",
        "// Every linter that the dictionary names.",
        "enum class Linter : unsigned char {",
        "    kNone,",
    ]
    out += [f"    {enumerator(name)}," for name in linters]
    out += ["};", "", "// By AI length, then AI.", "constexpr Entry kEntries[] = {"]
    for e in entries:
        parts = []
        for c in e["components"]:
            names = [f"Linter::{enumerator(n)}" for n in c["linters"]]
            names += ["Linter::kNone"] * (MAX_LINTERS - len(names))
            parts.append(f"{{'{c['type']}', {c['min']}, {c['max']}, "
                         f"{'true' if c['optional'] else 'false'}, {{{', '.join(names)}}}}}")
        shown = " ".join(c["shown"] for c in e["components"])
        out.append(f"    {{{c_string(e['first'])}, {c_string(e['last'])}, "
                   f"{'true' if e['predefined'] else 'false'}, {len(e['components'])}, "
                   f"{{{', '.join(parts)}}}, {c_string(shown)}, {c_string(e['req'])}, "
                   f"{c_string(e['ex'])}}}, // {e['title']}".rstrip())
    out += ["};", ""]
    return "\n".join(out)


def parse_codes(text, pattern, name):
    """The lines of a code list, each split into its fields."""
    rows = []
    for number, line in enumerate(text.splitlines(), 1):
        if line.strip() and not line.startswith("#"):
            match = re.match(pattern, line)
            if not match:
                raise TableError(f"{name} line {number}: {line!r} is not a code line")
            rows.append(match.groups())
    for column in range(len(rows[0]) if rows else 0):
        values = [row[column] for row in rows]
        if len(set(values)) != len(values):
            raise TableError(f"{name}: a code appears twice")
    return rows


def render_codes(countries, currencies):
    numeric = sorted(int(row[0]) for row in countries)
    alpha2 = sorted(row[1] for row in countries)
    currency = sorted(int(row[0]) for row in currencies)

    def lines(items, per_line):
        return ["    " + ", ".join(items[i:i + per_line]) + "," for i in range(0, len(items), per_line)]

    out = ["// ISO 3166-1 numeric country codes (gs1/iso3166.txt), ascending.",
           "constexpr unsigned short kIso3166Numeric[] = {"]
    out += lines([str(n) for n in numeric], 16) + ["};", ""]
    out += ["// ISO 3166-1 alpha-2 country codes (gs1/iso3166.txt), ascending.",
            "constexpr char kIso3166Alpha2[][3] = {"]
    out += lines([f'"{a}"' for a in alpha2], 16) + ["};", ""]
    out += ["// ISO 4217 numeric currency codes (gs1/iso4217.txt), ascending.",
            "constexpr unsigned short kIso4217Numeric[] = {"]
    out += lines([str(n) for n in currency], 16) + ["};", ""]
    return "\n".join(out)


def derive(directory):
    def read(name):
        with open(f"{directory}/{name}", encoding="utf-8") as f:
            return f.read()

    table = render(parse(read("ai-syntax.txt")), "gs1/ai-syntax.txt")
    countries = parse_codes(read("iso3166.txt"), r"^(\d{3}) ([A-Z]{2}) \S.*$", "iso3166.txt")
    currencies = parse_codes(read("iso4217.txt"), r"^(\d{3}) ([A-Z]{3})$", "iso4217.txt")
    return table + "\n" + render_codes(countries, currencies)


def main(argv):
    check = len(argv) == 4 and argv[1] == "--check"
    args = argv[2:] if check else argv[1:]
    if len(args) != 2:
        sys.stderr.write(__doc__)
        return 2
    source, output = args
    try:
        table = derive(source)
    except (OSError, TableError) as error:
        sys.stderr.write(f"gs1_ai_table.py: {source}: {error}\n")
        return 2
    if check:
        try:
            with open(output, encoding="utf-8") as f:
                current = f.read()
        except OSError as error:
            sys.stderr.write(f"gs1_ai_table.py: {error}\n")
            return 1
        if current != table:
            sys.stderr.write(f"gs1_ai_table.py: {output} is not derived from {source}: "
                             "run scripts/gs1_ai_table.py to write it again\n")
            return 1
        return 0
    with open(output, "w", encoding="utf-8") as f:
        f.write(table)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
