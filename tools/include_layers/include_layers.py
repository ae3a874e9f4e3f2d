#!/usr/bin/env python3
"""Checks that the folders of src/ include one another only downwards.

  include_layers.py SRC_DIR     lists every include that crosses the layers; exit 1 if any
  include_layers.py --self-test checks the checker on small planted trees

The layers, from the bottom:
  platform            includes platform only
  data                platform, data
  kits/<kit>          platform, data, kits (a kit is shared by subsystems and knows none)
  admin, measures, quotation, tariff, output
                      the subsystems: platform, data, kits and their own folder; another
                      subsystem only through a header of SERVICE_HEADERS
  shell               the frame: every folder (it opens the windows of every subsystem)
  main.cpp            everything
"""

import os
import re
import sys
import tempfile

SERVICES = {"platform": {"platform"}, "data": {"platform", "data"}, "kits": {"platform", "data", "kits"}}
SUBSYSTEMS = {"admin", "measures", "quotation", "tariff", "output"}
FRAME = "shell"

# Headers of a subsystem that others may include, each with why it is shared.
SERVICE_HEADERS = {
    "tariff/tariff_sql.h": "the tariff's statements that other windows also read (chapter, line exists)",
    "measures/ui/panel_documento.h": "the document panel, also shown by the updates browse",
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def allowed(source_folder, header):
    target = header.split("/", 1)[0]
    if source_folder == FRAME or source_folder == "":
        return True
    if source_folder in SERVICES:
        return target in SERVICES[source_folder]
    if source_folder in SUBSYSTEMS:
        return target in SERVICES or target == source_folder or header in SERVICE_HEADERS
    return False


def violations(src_dir):
    found = []
    for folder, _, files in os.walk(src_dir):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src_dir).replace(os.sep, "/")
            source_folder = rel.split("/", 1)[0] if "/" in rel else ""
            if source_folder not in SERVICES and source_folder not in SUBSYSTEMS and source_folder not in (FRAME, ""):
                found.append(f"{rel}: the folder {source_folder}/ has no layer in include_layers.py")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m and "/" in m.group(1) and not allowed(source_folder, m.group(1)):
                        found.append(f"{rel}:{number}: {source_folder}/ may not include \"{m.group(1)}\"")
    return sorted(found)


def self_test():
    # (file, included header, expected to be refused)
    cases = [
        ("measures/prosec.cpp", "quotation/quotation_store.h", True),
        ("tariff/ui/w.cpp", "output/ui/vent_print_tarifa.h", True),
        ("kits/report/report_run.h", "output/rep_fraccion.h", True),
        ("data/table.cpp", "kits/statements/statement_runner.h", True),
        ("platform/ini_file.cpp", "data/table.h", True),
        ("admin/ui/w.cpp", "measures/ui/other_window.h", True),
        ("newfolder/x.cpp", "platform/result.h", True),
        ("measures/prosec.cpp", "kits/statements/statement_runner.h", False),
        ("measures/prosec.cpp", "measures/ui/vent_prosec.h", False),
        ("quotation/q.cpp", "tariff/tariff_sql.h", False),
        ("admin/ui/w.cpp", "measures/ui/panel_documento.h", False),
        ("kits/report/report_run.h", "kits/report/report_page.h", False),
        ("kits/statements/x.cpp", "data/statement.h", False),
        ("shell/ui/frame.cpp", "quotation/ui/vent_cotizador.h", False),
        ("main.cpp", "shell/ui/main_frame.h", False),
        ("tariff/x.cpp", "orvek_version.h", False),
    ]
    failures = 0
    for file, header, refused in cases:
        with tempfile.TemporaryDirectory() as root:
            path = os.path.join(root, file)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(f'#pragma once\n\n#include <QString>\n#include "{header}"\n')
            got = violations(root)
            if bool(got) != refused:
                failures += 1
                print(f"FAIL {file} including {header}: expected {'refused' if refused else 'accepted'}, got {got}")
    print(f"{len(cases) - failures} of {len(cases)} cases as expected")
    return 1 if failures else 0


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "--self-test":
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    found = violations(sys.argv[1])
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) cross the layers (see tools/include_layers/include_layers.py)")
        return 1
    print("includes follow the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
