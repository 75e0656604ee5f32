#!/usr/bin/env python3
"""Writes the selection builders of server/model from schema.graphql.

One builder per object type (QueryBuilders.h/.cpp) and one per root type (RootQueryBuilders.h/.cpp).
What the schema cannot say stands in query-builder-exceptions.txt beside it: fields selected like
scalars although their type is plain, fields with a With method but no metadata entry, aliased
operations and the comments of methods that take arguments.

The layout is the project's clang-format layout (120 columns, parameters packed and aligned after
the parenthesis), computed here so that the build needs no formatter.

    generate-query-builders.py SCHEMA EXCEPTIONS OUTPUT_DIR
"""
import os
import re
import sys
from collections import namedtuple

COLUMNS = 120
GENERATED_NOTE = ("// Written by scripts/generate-query-builders.py from server/model/schema.graphql and "
                  "query-builder-exceptions.txt.")


# An argument (required: "!") or a field (arguments: [Argument]); lists of lists do not occur.
Argument = namedtuple("Argument", "name type_name is_list required")
Field = namedtuple("Field", "name type_name is_list arguments")


class Schema:
    def __init__(self):
        self.roots = {}  # "query" -> type name
        self.objects = {}  # type name -> [Field], in schema order
        self.inputs = set()
        self.enums = set()
        self.scalars = {"Int", "String", "Boolean", "Float", "ID"}


class SchemaError(Exception):
    pass


def _strip(text):
    # Descriptions and comments carry no structure; keep the line count for error messages.
    text = re.sub(r'"""(?:.|\n)*?"""', lambda m: "\n" * m.group(0).count("\n"), text)
    text = re.sub(r'"(?:\\.|[^"\\\n])*"', "", text)
    return re.sub(r"#[^\n]*", "", text)


def _type_ref(text, where):
    m = re.fullmatch(r"\s*(\[)?\s*(\w+)\s*!?\s*(\])?\s*(!)?\s*", text)
    if not m or bool(m.group(1)) != bool(m.group(3)):
        raise SchemaError(f"{where}: cannot read the type '{text.strip()}'")
    is_list = bool(m.group(1))
    required = text.strip().endswith("!")
    return m.group(2), is_list, required


def parse_schema(text):
    schema = Schema()
    body = _strip(text)
    for m in re.finditer(r"\b(schema|type|input|enum|scalar)\b\s*(\w*)\s*(\{[^}]*\})?", body):
        kind, name, block = m.group(1), m.group(2), m.group(3)
        line = body.count("\n", 0, m.start()) + 1
        if kind == "scalar":
            schema.scalars.add(name)
        elif kind == "enum":
            schema.enums.add(name)
        elif kind == "input":
            schema.inputs.add(name)
        elif kind == "schema":
            for root in re.finditer(r"(\w+)\s*:\s*(\w+)", block or ""):
                schema.roots[root.group(1)] = root.group(2)
        else:
            if block is None:
                raise SchemaError(f"schema line {line}: type {name} has no field block")
            schema.objects[name] = _fields(name, block[1:-1], line)
    for kind, name in schema.roots.items():
        if name not in schema.objects:
            raise SchemaError(f"schema: the {kind} root names the unknown type {name}")
    known = schema.scalars | schema.enums | schema.inputs | set(schema.objects)
    for type_name, fields in schema.objects.items():
        for field in fields:
            for name in [field.type_name] + [a.type_name for a in field.arguments]:
                if name not in known:
                    raise SchemaError(f"schema: {type_name}.{field.name} uses the unknown type {name}")
    return schema


def _fields(type_name, block, line):
    fields = []
    for m in re.finditer(r"(\w+)\s*(\(([^)]*)\))?\s*:\s*([\w\[\]!\s]+?)(?=\s+\w+\s*[(:]|\s*$)", block):
        where = f"schema line {line}: {type_name}.{m.group(1)}"
        arguments = []
        for arg in re.finditer(r"(\w+)\s*:\s*([\w\[\]!]+(?:\s*!)?)", m.group(3) or ""):
            arg_type, arg_list, arg_required = _type_ref(arg.group(2), f"{where}({arg.group(1)})")
            arguments.append(Argument(arg.group(1), arg_type, arg_list, arg_required))
        field_type, is_list, _ = _type_ref(m.group(4), where)
        fields.append(Field(m.group(1), field_type, is_list, arguments))
    return fields


class Exceptions:
    def __init__(self):
        self.complex = set()  # "Type.field"
        self.untabled = set()
        self.aliased = []  # (root type, operation, method, [(alias, [(arg, text)])], comment lines)
        self.comments = {}  # "Type.field" -> [comment lines]


def parse_exceptions(text, schema):
    result = Exceptions()
    last_alias = None
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        word, _, rest = line.partition(" ")
        where = f"exceptions line {number}"
        if word in ("complex", "untabled"):
            for key in rest.split():
                _check_field(schema, key, where)
                getattr(result, word).add(key)
        elif word == "comment":
            key, _, comment = rest.partition(" ")
            if last_alias is not None and key == last_alias[2]:
                last_alias[4].append(comment)
                continue
            else:
                _check_field(schema, key, where)
                result.comments.setdefault(key, []).append(comment)
        elif word == "aliased":
            parts = rest.split()
            if len(parts) < 3:
                raise SchemaError(f"{where}: aliased ROOT.OPERATION METHOD ALIAS:ARG=TEXT...")
            _check_field(schema, parts[0], where)
            root, operation = parts[0].split(".")
            selections = []
            for spec in parts[2:]:
                alias, _, args = spec.partition(":")
                pairs = [tuple(a.split("=", 1)) for a in args.split(",") if a]
                if any(len(p) != 2 for p in pairs):
                    raise SchemaError(f"{where}: cannot read the arguments of alias '{alias}'")
                selections.append((alias, pairs))
            last_alias = (root, operation, parts[1], selections, [])
            result.aliased.append(last_alias)
            continue
        else:
            raise SchemaError(f"{where}: unknown entry '{word}'")
        last_alias = None
    return result


def _check_field(schema, key, where):
    type_name, dot, field = key.partition(".")
    if not dot or type_name not in schema.objects or field not in {f.name for f in schema.objects[type_name]}:
        raise SchemaError(f"{where}: '{key}' is no field of the schema")


# ---- layout


def _pack(items, column, first_column=None):
    """Packs items (each already ending with its separator) greedily into lines starting at column."""
    lines = []
    current = None
    start = column if first_column is None else first_column
    for item in items:
        if current is None:
            current = item
            continue
        width = (start if not lines else column) + len(current) + 1 + len(item)
        if width <= COLUMNS:
            current += " " + item
        else:
            lines.append(current)
            current = item
    lines.append(current)
    return lines


def _with_separators(params, closing):
    return [p + ("," if i + 1 < len(params) else closing) for i, p in enumerate(params)]


def _fits(lines):
    return all(len(line) <= COLUMNS for line in lines)


def signature(indent, result, name, params, closing):
    """A function head as clang-format lays it out: the cheapest of the usual breaks that fits."""
    pad = " " * indent
    one = f"{pad}{result} {name}({', '.join(params)}){closing}"
    if len(one) <= COLUMNS or not params:
        return [one]
    items = _with_separators(params, ")" + closing)
    candidates = []

    def aligned(first, head):
        column = len(head)
        packed = _pack(items, column)
        lines = first + [head + packed[0]] + [" " * column + line for line in packed[1:]]
        return lines, len(packed) - 1

    def broken(first, head):
        packed = _pack(items, indent + 4)
        lines = first + [head] + [pad + "    " + line for line in packed]
        return lines, len(packed)

    # Penalties of clang-format's LLVM base: 40 a break between parameters, 80 for a return type
    # on its own line, 140 for a break after the opening parenthesis of a declaration.
    layouts = [
        (0, aligned([], f"{pad}{result} {name}(")),
        (80, aligned([pad + result], f"{pad}{name}(")),
        (100, broken([], f"{pad}{result} {name}(")),
        (180, broken([pad + result], f"{pad}{name}(")),
    ]
    for base, (lines, breaks) in layouts:
        if _fits(lines):
            candidates.append((base + 40 * breaks, len(candidates), lines))
    if not candidates:
        return layouts[-1][1][0]
    return min(candidates)[2]


def call(indent, prefix, args, closing):
    pad = " " * indent
    one = f"{pad}{prefix}({', '.join(args)}){closing}"
    if len(one) <= COLUMNS:
        return [one]
    head = f"{pad}{prefix}("
    packed = _pack(_with_separators(args, ")" + closing), len(head))
    return [head + packed[0]] + [" " * len(head) + line for line in packed[1:]]


def braced(head, elements, closing):
    """A braced initialiser: on one line, else its first elements after the brace and the rest
    aligned under them, else all after a break with a four-column indent."""
    one = f"{head}{{{', '.join(elements)}}}{closing}"
    if len(one) <= COLUMNS:
        return [one]
    items = _with_separators(elements, "}" + closing)
    if not elements[1] == "{}":
        column = len(head) + 1
        packed = _pack(items, column)
        lines = [head + "{" + packed[0]] + [" " * column + line for line in packed[1:]]
        if _fits(lines):
            return lines
    return [head + "{"] + ["    " + line for line in _pack(items, 4)]


# ---- C++ names and types


def upper_first(name):
    return name[0].upper() + name[1:]


def lower_first(name):
    return name[0].lower() + name[1:]


def builder_name(type_name):
    return type_name + "QueryBuilder"


def builder_parameter(type_name):
    return f"{builder_name(type_name)} {lower_first(builder_name(type_name))}"


class Generator:
    def __init__(self, schema, exceptions):
        self.schema = schema
        self.exceptions = exceptions
        root_names = set(schema.roots.values())
        self.types = sorted((t for t in schema.objects if t not in root_names), key=builder_name)

    def is_object(self, type_name):
        return type_name in self.schema.objects

    def cpp_element(self, type_name, where):
        if type_name == "Int":
            return "std::int32_t"
        if type_name == "Boolean":
            return "bool"
        if type_name in ("String", "Json"):
            return "std::string"
        if type_name == "DateTime":
            return "DateTime"
        if type_name in self.schema.enums or type_name in self.schema.inputs:
            return type_name
        raise SchemaError(f"{where}: no argument type for {type_name}")

    def cpp_argument(self, argument, where):
        """Required integers, booleans, dates and enumerations are plain values; texts, lists,
        input objects and JSON values may always be absent."""
        element = self.cpp_element(argument.type_name, where)
        if argument.is_list:
            return f"std::optional<std::vector<{element}>>", False
        plain = argument.type_name in ("Int", "Boolean", "DateTime") or argument.type_name in self.schema.enums
        if argument.required and plain:
            return element, True
        return f"std::optional<{element}>", False

    def ordered(self, arguments):
        required = sorted((a for a in arguments if a.required), key=lambda a: a.name)
        optional = sorted((a for a in arguments if not a.required), key=lambda a: a.name)
        return required + optional

    def method(self, owner, field, where):
        """Declaration parameters, definition parameters and body lines of one With method."""
        declared, defined = [], []
        if self.is_object(field.type_name):
            declared.append(builder_parameter(field.type_name))
            defined.append(builder_parameter(field.type_name))
        body = []
        if field.arguments:
            body.append("GraphQlArguments args;")
        for argument in self.ordered(field.arguments):
            cpp, plain = self.cpp_argument(argument, f"{where}({argument.name})")
            default = "" if argument.required else " = std::nullopt"
            declared.append(f"{cpp} {argument.name}{default}")
            defined.append(f"{cpp} {argument.name}")
        for argument in sorted(field.arguments, key=lambda a: a.name):
            _, plain = self.cpp_argument(argument, where)
            if not argument.required:
                body.append(f'args.AddIfSet("{argument.name}", std::move({argument.name}));')
            elif plain:
                body.append(f'args.Add("{argument.name}", {argument.name});')
            else:
                body.append(f'args.Add("{argument.name}", std::move({argument.name}));')
        args = ["std::move(args)"] if field.arguments else []
        if self.is_object(field.type_name):
            variable = lower_first(builder_name(field.type_name))
            body.append(("WithObjectField", [f'"{field.name}"', f"std::move({variable})"] + args))
        else:
            body.append(("WithScalarField", [f'"{field.name}"'] + args))
        return declared, defined, body

    def metadata(self, field, complex_scalar):
        if self.is_object(field.type_name):
            return f'{{"{field.name}", true, &{builder_name(field.type_name)}::BuilderType}},'
        return f'{{"{field.name}", {"true" if complex_scalar else "false"}, nullptr}},'

    def is_complex_scalar(self, type_name, field):
        key = f"{type_name}.{field.name}"
        return field.type_name == "Json" or field.is_list or key in self.exceptions.complex

    # ---- files

    def class_declaration(self, owner, fields, comments, extra):
        builder = builder_name(owner)
        out = [f"class {builder} : public GraphQlQueryBuilderOf<{builder}>", "{", "public:"]
        out.append("    static const GraphQlBuilderType BuilderType;")
        out.append(f"    static const std::array<FieldMetadata, {len(self.tabled(owner, fields))}> AllFieldMetadata;")
        out += ["", f"    {builder}();", ""]
        for field in fields:
            declared, _, _ = self.method(owner, field, f"{owner}.{field.name}")
            out += [f"    // {c}" for c in comments.get(f"{owner}.{field.name}", [])]
            out += signature(4, f"{builder}&", "With" + upper_first(field.name), declared, ";")
        for root, operation, method, _, comment in extra:
            field = self.field(root, operation)
            out.append("")
            out += [f"    // {c}" for c in comment]
            out += signature(4, f"{builder}&", method, [builder_parameter(field.type_name)], ";")
        out.append("};")
        return out

    def field(self, owner, name):
        return next(f for f in self.schema.objects[owner] if f.name == name)

    def tabled(self, owner, fields):
        return [f for f in fields if f"{owner}.{f.name}" not in self.exceptions.untabled]

    def class_definition(self, owner, fields, prefix, extra):
        builder = builder_name(owner)
        out = [f"constinit const std::array<FieldMetadata, {len(self.tabled(owner, fields))}> "
               f"{builder}::AllFieldMetadata{{{{"]
        for field in self.tabled(owner, fields):
            out.append("    " + self.metadata(field, self.is_complex_scalar(owner, field)))
        out.append("}};")
        out += braced(f"constinit const GraphQlBuilderType {builder}::BuilderType",
                      [f'"{builder}"', prefix, f"{builder}::AllFieldMetadata"], ";")
        out += ["", f"{builder}::{builder}() : GraphQlQueryBuilderOf(BuilderType) {{}}"]
        for field in fields:
            _, defined, body = self.method(owner, field, f"{owner}.{field.name}")
            out.append("")
            out += signature(0, f"{builder}&", f"{builder}::With{upper_first(field.name)}", defined, "")
            out.append("{")
            for line in body[:-1]:
                out.append("    " + line)
            function, args = body[-1]
            out += call(4, "return " + function, args, ";")
            out.append("}")
        for root, operation, method, selections, _ in extra:
            field = self.field(root, operation)
            variable = lower_first(builder_name(field.type_name))
            out += ["", *signature(0, f"{builder}&", f"{builder}::{method}", [builder_parameter(field.type_name)], ""),
                    "{"]
            for index, (alias, pairs) in enumerate(selections):
                last = index + 1 == len(selections)
                values = ", ".join(f'{{"{k}", "{v}"}}' for k, v in pairs)
                args = [f'"{operation}"', f"std::move({variable})" if last else variable,
                        f"GraphQlArguments{{{values}}}", f'"{alias}"']
                out += call(4, ("return " if last else "") + "WithObjectField", args, ";")
            out.append("}")
        return out

    def types_header(self):
        out = ["#pragma once",
               "// The selection builder of every object type of the game server's schema.",
               "",
               '#include "server/model/Enums.h"',
               '#include "server/model/GraphQlQueryBuilder.h"',
               '#include "server/model/InputObjects.h"',
               "",
               "#include <array>",
               "#include <optional>",
               "#include <string>",
               "#include <vector>",
               "",
               "namespace Lobby::Model::Generated {",
               ""]
        out += [f"class {builder_name(t)};" for t in self.types]
        for owner in self.types:
            out.append("")
            out += self.class_declaration(owner, self.sorted_fields(owner), self.exceptions.comments, [])
        out += ["", "}  // namespace Lobby::Model::Generated"]
        return out

    def sorted_fields(self, owner):
        return sorted(self.schema.objects[owner], key=lambda f: f.name)

    def types_source(self):
        out = ['#include "server/model/QueryBuilders.h"', "", "namespace Lobby::Model::Generated {"]
        for owner in self.types:
            out += ["", f"// ---- {builder_name(owner)}", ""]
            out += self.class_definition(owner, self.sorted_fields(owner), "{}", [])
        out += ["", "}  // namespace Lobby::Model::Generated"]
        return out

    def roots(self):
        order = [k for k in ("query", "mutation", "subscription") if k in self.schema.roots]
        return [(self.schema.roots[k], "" if k == "query" else k) for k in order]

    def extras(self, root):
        return [a for a in self.exceptions.aliased if a[0] == root]

    def roots_header(self):
        out = ["#pragma once",
               "// The three root builders: one With method per operation of the game server's schema.",
               "",
               '#include "server/model/QueryBuilders.h"',
               "",
               "#include <array>",
               "#include <cstdint>",
               "#include <optional>",
               "#include <string>",
               "#include <vector>",
               "",
               "namespace Lobby::Model::Generated {",
               "",
               "// Every With method adds its arguments in alphabetical order; a required argument is always",
               "// added (an absent value or an integer 0 is then left out of the text), an optional one only",
               "// when given. Texts and JSON values (JSON text) are passed raw: the renderer escapes them."]
        for root, _ in self.roots():
            out.append("")
            out += self.class_declaration(root, self.schema.objects[root], self.exceptions.comments,
                                          self.extras(root))
        out += ["", "}  // namespace Lobby::Model::Generated"]
        return out

    def roots_source(self):
        out = ['#include "server/model/RootQueryBuilders.h"', "", "namespace Lobby::Model::Generated {"]
        for root, keyword in self.roots():
            out.append("")
            out += self.class_definition(root, self.schema.objects[root], f'"{keyword}"', self.extras(root))
        out += ["", "}  // namespace Lobby::Model::Generated"]
        return out


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    schema_path, exceptions_path, output = argv[1:]
    try:
        with open(schema_path, encoding="utf-8") as f:
            schema = parse_schema(f.read())
        with open(exceptions_path, encoding="utf-8") as f:
            exceptions = parse_exceptions(f.read(), schema)
        generator = Generator(schema, exceptions)
        files = {
            "QueryBuilders.h": generator.types_header(),
            "QueryBuilders.cpp": generator.types_source(),
            "RootQueryBuilders.h": generator.roots_header(),
            "RootQueryBuilders.cpp": generator.roots_source(),
        }
    except (SchemaError, OSError) as error:
        print(f"generate-query-builders: {error}", file=sys.stderr)
        return 1
    os.makedirs(output, exist_ok=True)
    for name, lines in files.items():
        at = 1 if lines[0] == "#pragma once" else 0
        lines[at:at] = [GENERATED_NOTE]
        text = "\n".join(lines) + "\n"
        path = os.path.join(output, name)
        # An unchanged file keeps its time stamp, so the sources that include it do not rebuild.
        try:
            with open(path, encoding="utf-8") as f:
                if f.read() == text:
                    continue
        except FileNotFoundError:
            pass
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
