#!/usr/bin/env python3
"""Every file the build used comes from a package that scripts/bootstrap.sh installs.

A fresh Debian 12 machine has only what the script installs (and what those packages
depend on). This machine may have more, so a build that passes here can still fail
there. The check asks dpkg which package owns each CMake package file, header,
library, pkg-config file, tool and Qt plug-in the build used, and fails on any that
is not in the dependency closure of the script's list.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys


def read_packages(source):
    with open(os.path.join(source, "scripts", "debian-packages.txt"), encoding="utf-8") as f:
        return [l.strip() for l in f if l.strip() and not l.lstrip().startswith("#")]


def installed_packages():
    """name -> (depends, provides, essential) for every installed package."""
    out = subprocess.run(
        ["dpkg-query", "-W", "-f=${Package}\t${Status}\t${Pre-Depends}\t${Depends}\t${Provides}\t${Essential}\n"],
        check=True, capture_output=True, text=True).stdout
    pkgs, providers = {}, {}
    for line in out.splitlines():
        name, status, pre, dep, prov, ess = (line.split("\t") + [""] * 6)[:6]
        if not status.endswith("installed") or "not-installed" in status or "config-files" in status:
            continue
        groups = []
        for clause in filter(None, (c.strip() for c in (pre + "," + dep).split(","))):
            groups.append([re.split(r"[ :(]", alt.strip())[0] for alt in clause.split("|")])
        pkgs[name] = (groups, ess.strip() == "yes")
        for p in filter(None, (p.strip() for p in prov.split(","))):
            providers.setdefault(re.split(r"[ :(]", p)[0], set()).add(name)
    return pkgs, providers


def closure(roots, pkgs, providers):
    seen, todo = set(), list(roots)
    while todo:
        name = todo.pop()
        for real in ([name] if name in pkgs else sorted(providers.get(name, ()))):
            if real in seen:
                continue
            seen.add(real)
            for alternatives in pkgs[real][0]:
                for alt in alternatives:
                    if alt in pkgs or alt in providers:
                        todo.append(alt)
    return seen


def ninja_text(build):
    with open(os.path.join(build, "build.ninja"), encoding="utf-8") as f:
        return f.read().replace("$\n", " ")


def used_files(build):
    files = set()
    text = ninja_text(build)
    # CMake package and module files that configuring read.
    for line in text.splitlines():
        if "RERUN_CMAKE" in line and line.startswith("build build.ninja"):
            files.update(t for t in line.split() if t.startswith("/usr/"))
    # Libraries on the link lines.
    for m in re.finditer(r"^\s*LINK_LIBRARIES = (.*)$", text, re.M):
        for tok in m.group(1).split():
            if tok.startswith("/usr/"):
                files.add(tok)
            elif tok.startswith("-l"):
                lib = subprocess.run(["c++", "-print-file-name=lib%s.so" % tok[2:]],
                                     capture_output=True, text=True).stdout.strip()
                files.add(lib if os.path.isabs(lib) else "missing library -l" + tok[2:])
    # Headers the compiler read.
    deps = subprocess.run(["ninja", "-C", build, "-t", "deps"], check=True,
                          capture_output=True, text=True).stdout
    files.update(l.strip() for l in deps.splitlines() if l.startswith("    /usr/"))
    # Libraries the built programs load, the Qt platform plug-ins and pkg-config files.
    for exe in ("apps/corvanta", "apps/tarnwick"):
        path = os.path.join(build, exe)
        if os.path.exists(path):
            out = subprocess.run(["ldd", path], capture_output=True, text=True).stdout
            # The build's own shared libraries come from no package.
            build_dir = os.path.realpath(build) + os.sep
            files.update(f for f in re.findall(r"=> (/\S+)", out)
                         if not os.path.realpath(f).startswith(build_dir))
    qtplugins = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms"
    files.update(os.path.join(qtplugins, p) for p in ("libqoffscreen.so", "libqxcb.so"))
    for mod in ("sqlcipher", "xlsxwriter", "libzip"):
        d = subprocess.run(["pkg-config", "--variable=pcfiledir", mod], capture_output=True, text=True).stdout.strip()
        files.add(os.path.join(d, mod + ".pc") if d else "missing pkg-config module " + mod)
    # Tools the build and the tests run.
    cache = open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8").read()
    for var in ("CMAKE_CXX_COMPILER", "CMAKE_C_COMPILER", "CMAKE_MAKE_PROGRAM", "CCACHE_PROGRAM", "CMAKE_COMMAND"):
        m = re.search(r"^%s:\w+=(.*)$" % var, cache, re.M)
        if m and m.group(1):
            files.add(m.group(1))
    for tool in ("pkg-config", "python3", "sqlcipher", "pdftoppm", "xvfb-run", "Xvfb", "xauth"):
        files.add(shutil.which(tool, path="/usr/bin:/bin:/usr/sbin") or "missing tool " + tool)
    return files


def file_owners():
    """path -> packages, from dpkg's own file lists (one dpkg -S per file is far too slow)."""
    table = {}
    info = "/var/lib/dpkg/info"
    for name in os.listdir(info):
        if not name.endswith(".list"):
            continue
        pkg = name[:-5].split(":")[0]
        with open(os.path.join(info, name), encoding="utf-8", errors="replace") as f:
            for line in f:
                table.setdefault(line.rstrip("\n"), set()).add(pkg)
    return table


def owners(path, table):
    """Packages that own path, trying the names dpkg may know it by (merged /usr, links)."""
    tries = [path, os.path.realpath(path)]
    for p in list(tries):
        if p.startswith(("/usr/lib/", "/usr/bin/", "/usr/sbin/")):
            tries.append(p[4:])
        elif p.startswith(("/lib/", "/lib64/", "/bin/", "/sbin/")):
            tries.append("/usr" + p)
    for p in tries:
        if p in table:
            return table[p]
    return set()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    ap.add_argument("--build", required=True)
    args = ap.parse_args()

    wanted = read_packages(args.source)
    pkgs, providers = installed_packages()
    problems = ["package %s is listed but not installed" % p for p in wanted
                if p not in pkgs and p not in providers]
    allowed = closure(wanted, pkgs, providers)
    allowed.update(n for n, (_, essential) in pkgs.items() if essential)

    files = used_files(args.build)
    table = file_owners()
    for f in sorted(files):
        if f.startswith("missing "):
            problems.append(f)
            continue
        own = owners(f, table)
        if not own:
            problems.append("%s belongs to no Debian package" % f)
        elif not own & allowed:
            problems.append("%s comes from %s, which scripts/debian-packages.txt does not bring in"
                            % (f, ", ".join(sorted(own))))
    print("checked %d files against %d packages (%d with dependencies)" % (len(files), len(wanted), len(allowed)))
    for p in problems:
        print("FAIL:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
