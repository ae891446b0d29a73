#!/usr/bin/env python3
"""Writes a copy of a catalogue with one variant appended to one table: step 1 of adding an item."""

import argparse
import json

parser = argparse.ArgumentParser(description=__doc__)
parser.add_argument("--catalogue", required=True)
parser.add_argument("--kind", required=True)
parser.add_argument("--variant", required=True)
parser.add_argument("--out", required=True)
args = parser.parse_args()
with open(args.catalogue, encoding="utf-8") as f:
    catalogue = json.load(f)
table = next(t for t in catalogue["tables"] if t["kind"] == args.kind)
table["variants"].append(args.variant)
with open(args.out, "w", encoding="utf-8") as f:
    json.dump(catalogue, f, indent=1)
