#!/usr/bin/env python3
"""The include direction between the source folders: engine, then sdk, core and paint, then mediation, then
panels, then app (README, "Layout"). A file may include its own folder and the folders its folder builds on;
tests, benchmarks and fuzz targets may include anything, and nothing includes them.

  test_layering.py REPO_ROOT        # checks the repository (and the checker itself on small fixtures)
"""

import os
import re
import sys
import tempfile
import unittest

# What each folder's code may include besides itself. paint uses core for the eating sound; mediation uses
# the ad SDK stand-ins but never the game; tools and the web page's program run the whole app.
BUILDS_ON = {
    "engine": set(),
    "sdk": {"engine"},
    "core": {"engine"},
    "paint": {"engine", "core"},
    "mediation": {"engine", "sdk"},
    "panels": {"engine", "core", "paint", "mediation"},
    "app": {"engine", "sdk", "core", "paint", "mediation", "panels"},
    "tools": {"engine", "sdk", "core", "paint", "mediation", "panels", "app"},
    "web": {"engine", "sdk", "core", "paint", "mediation", "panels", "app"},
}
UNCHECKED = {"tests", "bench", "fuzz"}
SOURCE_SUFFIXES = (".h", ".cpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/', re.MULTILINE)


def violations(root):
    """(file, included folder) for every include that runs against the direction."""
    found = []
    for folder, allowed in BUILDS_ON.items():
        for base, dirs, names in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for name in sorted(n for n in names if n.endswith(SOURCE_SUFFIXES)):
                path = os.path.join(base, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for target in INCLUDE.findall(text):
                    known = target in BUILDS_ON or target in UNCHECKED
                    if known and target != folder and target not in allowed:
                        found.append((os.path.relpath(path, root), target))
    return found


class LayeringTest(unittest.TestCase):
    root = None

    def test_every_include_points_one_way(self):
        self.assertEqual(violations(self.root), [])

    def test_the_checker_catches_an_include_against_the_direction(self):
        cases = [
            ("engine/Log.cpp", '#include "core/GameManager.h"\n', [("engine/Log.cpp", "core")]),
            ("core/Sound.h", '#include "paint/EatingPaint.h"\n', [("core/Sound.h", "paint")]),
            ("mediation/QL.cpp", '  #  include "panels/BasePanel.h"\n', [("mediation/QL.cpp", "panels")]),
            ("app/Scene.cpp", '#include "tests/support/TempDir.h"\n', [("app/Scene.cpp", "tests")]),
            ("paint/Brush.cpp", '#include "core/SoundManager.h"\n#include "paint/Brush.h"\n', []),
            ("panels/Menu.cpp", '#include <SDL.h>\n#include "Local.h"\n', []),
            ("tests/core/X.cpp", '#include "app/Scene.h"\n', []),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path), tempfile.TemporaryDirectory() as root:
                os.makedirs(os.path.join(root, os.path.dirname(path)))
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
                self.assertEqual(violations(root), expected)


if __name__ == "__main__":
    LayeringTest.root = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else ".")
    unittest.main(verbosity=2)
