#!/usr/bin/env python3
"""Writes a copy of a catalogue with one stacking kind more, after the others: the catalogue step of adding
a kind (its table and its picture templates)."""

import argparse
import json

parser = argparse.ArgumentParser(description=__doc__)
parser.add_argument("--catalogue", required=True)
parser.add_argument("--kind", required=True)
parser.add_argument("--variants", nargs="+", required=True)
parser.add_argument("--layer", required=True, help="the table's layer as JSON")
parser.add_argument("--out", required=True)
args = parser.parse_args()
with open(args.catalogue, encoding="utf-8") as f:
    catalogue = json.load(f)
kind = args.kind
catalogue["tables"].append({"kind": kind, "variants": args.variants, "unlocked": 2, "tab": f"ui/tab_{kind}",
                            "layer": json.loads(args.layer)})
catalogue["pictures"] += [
    {"path": f"items/{kind}/{{{kind}}}", "alpha": "layer", "width": [400, 440], "height": [40, 80]},
    {"path": f"icons/{kind}/{{{kind}}}", "alpha": "cutout", "width": [110, 110], "height": [110, 110]},
    {"path": f"ui/tab_{kind}", "alpha": "cutout", "size": [100, 100]},
]
with open(args.out, "w", encoding="utf-8") as f:
    json.dump(catalogue, f, indent=1)
