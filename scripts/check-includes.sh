#!/usr/bin/env bash
# Checks that every source and header includes what it uses: each file is
# compiled alone, syntax only, without the precompiled headers and outside
# the batches of the test build, where another file's include would hide a
# missing one.
# Usage: scripts/check-includes.sh [path-prefix ...]
#        (build dir: build-includes/, or BUILD_DIR; JOBS parallel compiles)
# With prefixes, only the files under them are checked (app/ window/ ...).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh"

build="${BUILD_DIR:-$here/build-includes}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
# Only the configuration is needed: its compile commands give each file's
# flags. Nothing is built.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Check -DQUIREL_UNITY_BUILD=OFF \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON ${CMAKE_ARGS:-} >/dev/null

exec python3 - "$here" "$build" "$jobs" "$@" <<'PY'
import concurrent.futures, json, os, shlex, subprocess, sys, tempfile

root, build, jobs, prefixes = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
root = os.path.realpath(root)
entries = json.load(open(os.path.join(build, "compile_commands.json")))

def flags_of(entry):
    """The entry's command without its output, its input and the
    precompiled header it would be given."""
    args = shlex.split(entry["command"])[1:]
    kept, skip = [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-c", "-include", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a.startswith("-Winvalid-pch") or a in ("-MD", "-MMD"):
            continue
        if a == entry["file"]:
            continue
        kept.append(a)
    return kept, entry["directory"], shlex.split(entry["command"])[0]

def search_flags(flags):
    """The include folders and definitions among a command's flags, each
    with its value when that is a separate word."""
    found, i = [], 0
    while i < len(flags):
        a = flags[i]
        if a in ("-isystem", "-I", "-D", "-iquote"):
            found.append((a, flags[i + 1]))
            i += 2
            continue
        if a.startswith(("-I", "-D", "-isystem")):
            found.append((a,))
        i += 1
    return found

by_file, by_folder = {}, {}
for e in entries:
    path = os.path.realpath(e["file"])
    if not path.startswith(root + os.sep) or path.startswith(os.path.realpath(build)):
        continue
    by_file[path] = flags_of(e)
    # A folder's headers take the include folders and definitions of all the
    # sources in and below it together (a benchmark folder holds both core
    # and window programs, and a header of its own may serve subfolders').
    folder = os.path.dirname(path)
    while folder.startswith(root + os.sep):
        if folder not in by_folder:
            by_folder[folder] = (list(by_file[path][0]), by_file[path][1], by_file[path][2])
        else:
            merged = by_folder[folder][0]
            have = set(search_flags(merged))
            for item in search_flags(by_file[path][0]):
                if item not in have:
                    merged.extend(item)
                    have.add(item)
        folder = os.path.dirname(folder)

def folder_flags(path):
    """A header takes the flags of a source in its own folder, or of the
    nearest folder above that has one."""
    d = os.path.dirname(path)
    while d.startswith(root):
        if d in by_folder:
            return by_folder[d]
        d = os.path.dirname(d)
    return None

jobs_list = []
for dirpath, dirnames, filenames in os.walk(root):
    dirnames[:] = [n for n in dirnames if not n.startswith(("build", ".")) and n != "data"]
    for name in filenames:
        path = os.path.join(dirpath, name)
        rel = os.path.relpath(path, root)
        if prefixes and not any(rel.startswith(p) for p in prefixes):
            continue
        if name.endswith(".cpp") and path in by_file:
            jobs_list.append((rel, path, by_file[path], False))
        elif name.endswith(".h"):
            flags = folder_flags(path)
            if flags:
                jobs_list.append((rel, path, flags, True))

def check(job):
    rel, path, (flags, directory, compiler), header = job
    if header:
        cmd = [compiler, *flags, "-fsyntax-only", "-x", "c++", "-"]
        source = f'#include "{path}"\n'
    else:
        cmd = [compiler, *flags, "-fsyntax-only", path]
        source = None
    run = subprocess.run(cmd, cwd=directory, input=source, capture_output=True, text=True)
    errors = run.returncode != 0
    return rel, errors, run.stderr

failed = []
with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
    for rel, errors, stderr in pool.map(check, sorted(jobs_list)):
        if errors:
            failed.append(rel)
            print(f"--- {rel}\n{stderr}", file=sys.stderr)
print(f"check-includes: {len(jobs_list)} files compiled alone, {len(failed)} failed")
for rel in failed:
    print(f"  {rel}")
sys.exit(1 if failed else 0)
PY
