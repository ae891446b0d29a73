#!/usr/bin/env python3
"""Turns the item tables of assets/catalogue.json into C++ data for the game core.

  catalogue_header.py --catalogue assets/catalogue.json --out build/x/generated/core/CatalogueData.inc
  catalogue_header.py ... --name kFixtureKinds      # the array's name (default kCatalogueKinds)

The output defines one `constexpr CatalogueKind` array, in table order, for code that includes
core/Catalogue.h first.
"""

import argparse
import json
import os
import re
import sys

LAYER_FIELDS = {"plop": "", "lift": 0, "x": 0, "fit": False, "scale": 1, "per_bread": False}


def kind_entry(table):
    kind = table["kind"]
    if not re.fullmatch(r"[a-z]+", kind):
        raise ValueError(f"kind {kind!r}: a kind word is lower-case letters only")
    count = len(table["variants"])
    unlocked = table.get("unlocked", 0)
    if not 0 <= unlocked <= count:
        raise ValueError(f"{kind}: {unlocked} unlocked items of {count}")
    layer = table.get("layer")
    if layer is not None:
        unknown = set(layer) - set(LAYER_FIELDS)
        if unknown:
            raise ValueError(f"{kind}: unknown layer fields {sorted(unknown)}")
        l = {**LAYER_FIELDS, **layer}
        # Any lower-case word; the compiler refuses one that names no IngredientFamily.
        if not re.fullmatch(r"[a-z]+", l["plop"]):
            raise ValueError(f"{kind}: the layer needs its plop, the sound family of a placed layer")
        layer_text = (f"{{true, {cpp_bool(l['per_bread'])}, {cpp_float(l['lift'])}, {cpp_float(l['x'])}, "
                      f"{cpp_bool(l['fit'])}, {cpp_float(l['scale'])}, {cpp_plop(l['plop'])}}}")
    else:
        layer_text = "{}"
    tab = table.get("tab", "")
    return f'    {{"{kind}", {count}, {unlocked}, "{tab}", {layer_text}}},'


def cpp_bool(value):
    return "true" if value else "false"


def cpp_plop(word):
    return f"::core::SoundManager::IngredientFamily::{word.capitalize()}"


def cpp_float(value):
    return f"{float(value)!r}f"


def header(catalogue, name, source):
    lines = [f"// Generated from {source} by tools/catalogue/catalogue_header.py; edit the catalogue instead.",
             f"inline constexpr CatalogueKind {name}[] = {{"]
    lines += [kind_entry(t) for t in catalogue["tables"]]
    lines.append("};")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--catalogue", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--name", default="kCatalogueKinds")
    args = parser.parse_args()
    with open(args.catalogue, encoding="utf-8") as f:
        catalogue = json.load(f)
    try:
        text = header(catalogue, args.name, os.path.basename(args.catalogue))
    except (KeyError, ValueError) as error:
        sys.exit(f"{args.catalogue}: {error}")
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
