#!/usr/bin/env python3
"""The layering check: a source file may include only headers of its own target and of the
targets that target links, directly or through others; and the target table in
docs/architecture.md names exactly the project targets each target links.

    check_layering.py TABLE SOURCE_ROOT [ARCHITECTURE_PAGE]

TABLE is written by CMake (cmake/Layering.cmake): one line per target,
"name|folders|include folders|linked project targets", lists separated by ",". A file
belongs to the target with the deepest folder that holds it.
Exits 1 and prints one line per fault.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")


def read_table(path):
    targets = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            name, folders, includes, deps = line.split("|")
            targets[name] = {
                "folders": [os.path.normpath(d) for d in folders.split(",") if d],
                "includes": [os.path.normpath(d) for d in includes.split(",") if d],
                "deps": [d for d in deps.split(",") if d],
            }
    return targets


def closure(targets, name):
    seen, todo = set(), [name]
    while todo:
        t = todo.pop()
        if t in seen:
            continue
        seen.add(t)
        todo.extend(targets.get(t, {}).get("deps", []))
    return seen


def owner_of(targets, path):
    """The target whose folder is the deepest one holding `path` (a target may own a file)."""
    best, best_len = None, -1
    for name, t in targets.items():
        for folder in t["folders"]:
            if (path == folder or path.startswith(folder + os.sep)) and len(folder) > best_len:
                best, best_len = name, len(folder)
    return best


def check_includes(targets):
    faults = []
    roots = sorted({d for t in targets.values() for d in t["includes"]} |
                   {os.path.join(f, "src") for t in targets.values() for f in t["folders"]})
    files = set()
    for t in targets.values():
        for folder in t["folders"]:
            if os.path.isfile(folder):
                files.add(folder)
            for base, _, names in os.walk(folder):
                files.update(os.path.join(base, n) for n in names if n.endswith(SOURCE_SUFFIXES))
    for path in sorted(files):
        me = owner_of(targets, path)
        allowed = closure(targets, me)
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for included in INCLUDE.findall(text):
            candidates = [os.path.join(os.path.dirname(path), included)]
            candidates += [os.path.join(r, included) for r in roots]
            found = next((os.path.normpath(c) for c in candidates if os.path.isfile(c)), None)
            if found is None:
                continue  # a system or third-party header
            theirs = owner_of(targets, found)
            if theirs is not None and theirs not in allowed:
                faults.append(f'{path}: includes "{included}" of {theirs}, '
                              f"which {me} does not depend on")
    return faults


def check_page(targets, page):
    """The page's target table, the one headed | target | folder | what it holds | uses |."""
    faults = []
    listed = {}
    in_table = False
    with open(page, encoding="utf-8") as f:
        for line in f:
            if not line.startswith("|"):
                in_table = False
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if cells[:2] == ["target", "folder"]:
                in_table = True
                continue
            if not in_table or not re.fullmatch(r"`[\w-]+`", cells[0]):
                continue
            uses_column = cells[3] if len(cells) > 3 else ""
            listed[cells[0].strip("`")] = set(re.findall(r"`([\w-]+)`", uses_column))
    # Tests and their support follow the same arrows but are not part of the map.
    libraries = {n for n, t in targets.items()
                 if not any(f.startswith("tests") for f in t["folders"])}
    for name in sorted(libraries):
        if name not in listed:
            faults.append(f"{page}: target {name} is not in the table")
            continue
        built = set(targets[name]["deps"])
        if listed[name] != built:
            faults.append(f"{page}: {name} uses {sorted(listed[name])} on the page, "
                          f"{sorted(built)} in the build")
    for name in sorted(set(listed) - libraries):
        faults.append(f"{page}: {name} is in the table but not in the build")
    return faults


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    targets = read_table(argv[1])
    page = os.path.abspath(argv[3]) if len(argv) == 4 else None
    os.chdir(argv[2])
    for t in targets.values():
        t["folders"] = [os.path.relpath(d) for d in t["folders"]]
        t["includes"] = [os.path.relpath(d) for d in t["includes"]]
    faults = check_includes(targets)
    if page:
        faults += check_page(targets, page)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
