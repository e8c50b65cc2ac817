"""Every #include between the folders of src/ follows the layer list of CMakeLists.txt.

A folder may include its own headers and those of the layers it uses (VORN_USES_<layer>),
directly or through them; a layer uses only layers listed before it in VORN_SUBSYSTEMS.
src/main.cpp, above every layer, may include any. Prints the folder graph and every
include against it; exits 1 when there is one.
"""
import os
import re
import sys


def read_layers(cmake_text):
    def values(name):
        m = re.search(r"^\s*set\(%s((?:\s+[\w-]+)*)\s*\)" % re.escape(name), cmake_text, re.M)
        return m.group(1).split() if m else None

    order = values("VORN_SUBSYSTEMS")
    if not order:
        raise SystemExit("no VORN_SUBSYSTEMS in CMakeLists.txt")
    uses = {layer: values("VORN_USES_" + layer) or [] for layer in order}
    return order, uses


def layer_faults(order, uses):
    faults = []
    for k, layer in enumerate(order):
        for used in uses[layer]:
            if used not in order[:k]:
                faults.append("layer %s uses %s, which is not listed before it" % (layer, used))
    return faults


def reachable(uses, layer):
    seen, todo = set(), list(uses[layer])
    while todo:
        used = todo.pop()
        if used not in seen:
            seen.add(used)
            todo.extend(uses.get(used, []))
    return seen


def includes(src):
    """(including file, its folder or None for src/ itself, included folder, line number, text)."""
    pattern = re.compile(r'^\s*#\s*include\s*"([^"/]+)/[^"]*"')
    for root, _, files in sorted(os.walk(src)):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp", ".inc")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src)
            folder = rel.split(os.sep)[0] if os.sep in rel else None
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = pattern.match(line)
                    if m:
                        yield rel, folder, m.group(1), number, line.strip()


def main(repo):
    with open(os.path.join(repo, "CMakeLists.txt"), encoding="utf-8") as f:
        order, uses = read_layers(f.read())
    faults = layer_faults(order, uses)
    src = os.path.join(repo, "src")
    allowed = {layer: reachable(uses, layer) | {layer} for layer in order}
    edges = {}
    files, count, between = set(), 0, 0
    for rel, folder, target, number, text in includes(src):
        files.add(rel)
        count += 1
        if folder is not None and folder not in allowed:
            faults.append("%s: folder %s is not in the layer list" % (rel, folder))
            continue
        if target not in allowed:
            faults.append("%s:%d: %s names no layer" % (rel, number, text))
            continue
        if folder == target:
            continue
        between += 1
        edges.setdefault(folder or "main", set()).add(target)
        if folder is not None and target not in allowed[folder]:
            faults.append("%s:%d: %s: %s does not use %s" % (rel, number, text, folder, target))
    for layer in order + ["main"]:
        if layer in edges:
            print("%-9s -> %s" % (layer, " ".join(t for t in order if t in edges[layer])))
    print("%d layers, %d files, %d includes of the project's headers, %d between folders, %d against the layers"
          % (len(order), len(files), count, between, len(faults)))
    for fault in faults:
        print("FAULT " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))
