#!/usr/bin/env python3
"""The help pages: every help context id the code uses has its page, every
link and style sheet a page names resolves, the build puts the pages beside
the program, and an install puts them beside the installed program.

Usage: check_help.py SOURCE_DIR BUILD_DIR
"""
import html.parser
import os
import re
import subprocess
import sys
import tempfile

# Where the code names a help context id.
ID_PATTERNS = [
    r'ShowHelpContext\(\s*(\d+)\s*\)',
    r'\bHelpContext\(\s*(\d+)\s*\)',
    r'"HelpContextID"\s*,\s*(\d+)\s*\)',
    r'setWindowHelp\([^;]*,\s*([1-9]\d*)\s*\)',
    r'kHelpContext\s*=\s*(\d+)',
    r'\{\s*"lv\w+"\s*,\s*(\d+)\s*\}',
    r'\bHelp[A-Z]\w*\s*=\s*(\d+)',
]


def used_ids(src):
    ids = {}
    for root, _dirs, files in os.walk(src):
        for name in files:
            if not name.endswith(('.cpp', '.h')):
                continue
            path = os.path.join(root, name)
            text = open(path, encoding='utf-8', errors='replace').read()
            for pattern in ID_PATTERNS:
                for m in re.finditer(pattern, text):
                    ids.setdefault(int(m.group(1)), os.path.relpath(path, src))
    return ids


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.targets = []
        self.anchors = set()

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        for key in ('href', 'src'):
            if a.get(key):
                self.targets.append(a[key])
        for key in ('id', 'name'):
            if a.get(key):
                self.anchors.add(a[key])


def check_links(folder, problems):
    pages = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith('.html'):
            parser = Links()
            parser.feed(open(os.path.join(folder, name), encoding='utf-8').read())
            pages[name] = parser
    for name, parser in pages.items():
        for target in parser.targets:
            if re.match(r'^[a-z]+:', target):
                problems.append(f'{name}: {target} leaves the help (the pages work offline)')
                continue
            file, _, anchor = target.partition('#')
            file = file or name
            if not os.path.isfile(os.path.join(folder, file)):
                problems.append(f'{name}: link to missing {file}')
            elif anchor and (file not in pages or anchor not in pages[file].anchors):
                problems.append(f'{name}: link to missing anchor {target}')
    return pages


def main():
    source, build = sys.argv[1], sys.argv[2]
    problems = []
    help_dir = os.path.join(source, 'help')
    ids = used_ids(os.path.join(source, 'src'))
    if len(ids) < 10:
        problems.append(f'only {len(ids)} context ids found in the code: the patterns no longer match it')
    for id_, where in sorted(ids.items()):
        if not os.path.isfile(os.path.join(help_dir, f'{id_}.html')):
            problems.append(f'context id {id_} ({where}) has no page help/{id_}.html')
    if not os.path.isfile(os.path.join(help_dir, 'Contents.html')):
        problems.append('help/Contents.html is missing')
    pages = check_links(help_dir, problems)
    # Every topic is reachable from the contents page.
    contents = pages.get('Contents.html')
    for id_ in sorted(ids):
        if contents and f'{id_}.html' not in contents.targets:
            problems.append(f'Contents.html does not link {id_}.html')

    shipped = sorted(n for n in os.listdir(help_dir) if n.endswith(('.html', '.css')))
    # The build tree: the pages beside the program.
    beside = os.path.join(build, 'apps', 'help')
    for name in shipped:
        copy = os.path.join(beside, name)
        if not os.path.isfile(copy) or open(copy, 'rb').read() != open(os.path.join(help_dir, name), 'rb').read():
            problems.append(f'the build tree lacks an up-to-date apps/help/{name}')
    # The install tree: the pages beside the installed program.
    with tempfile.TemporaryDirectory() as prefix:
        run = subprocess.run(['cmake', '--install', build, '--prefix', prefix], capture_output=True, text=True)
        if run.returncode != 0:
            problems.append('cmake --install failed: ' + run.stderr.strip())
        else:
            programs = [os.path.join(root, n) for root, _d, files in os.walk(prefix) for n in files
                        if n == 'corvanta']
            if len(programs) != 1:
                problems.append(f'the install holds {len(programs)} programs named corvanta')
            else:
                folder = os.path.dirname(programs[0])
                for name in shipped:
                    if not os.path.isfile(os.path.join(folder, 'help', name)):
                        problems.append(f'the install lacks help/{name} beside the program')
                for name in ('tarnwick', 'tips.txt', 'corvanta.lock', 'corvanta.version'):
                    if not os.path.isfile(os.path.join(folder, name)):
                        problems.append(f'the install lacks {name} beside the program')

    for p in problems:
        print(p)
    print(f'{len(ids)} context ids, {len(pages)} pages, {len(problems)} problems')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
