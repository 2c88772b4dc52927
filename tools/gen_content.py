#!/usr/bin/env python3
"""Regenerates every piece of Metroform's generated scene content, in order:

    materials (tools/palette.py), effects, vehicles, people, characters, the district.

    python3 tools/gen_content.py           write everything
    python3 tools/gen_content.py --check   exit 1 when any committed file differs from what the generators write
"""

import os
import subprocess
import sys

TOOLS = os.path.dirname(os.path.abspath(__file__))
STEPS = ["palette.py", "characters/gen_effects.py", "characters/gen_vehicles.py", "characters/gen_people.py",
         "characters/gen_characters.py", "city/gen_city.py"]


def main():
    rc = 0
    for step in STEPS:
        print("== " + step)
        r = subprocess.run([sys.executable, os.path.join(TOOLS, step)] + sys.argv[1:])
        rc = rc or r.returncode
    return rc


if __name__ == "__main__":
    sys.exit(main())
