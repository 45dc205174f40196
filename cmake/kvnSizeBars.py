#!/usr/bin/env python3
"""Fails on a hand-written product function over --function lines, a product
file over --file lines, or docs/ over --words words.

Functions are found by ctags (their first and last lines); test, benchmark,
fuzz, tool and build folders are not product code; generated tables are
left out by the names --generated lists (fnmatch patterns of paths)."""
import argparse
import fnmatch
import os
import subprocess
import sys

SOURCE_SUFFIXES = ('.cpp', '.h', '.hpp', '.c', '.cc')
SKIPPED_TOP = {'bench', 'fuzz', 'tools', 'cmake', 'docs', 'node_modules'}


def product_files(root, generated):
    for top, dirs, files in os.walk(root):
        rel_top = os.path.relpath(top, root)
        keep = []
        for d in dirs:
            if d.startswith('.') or d == 'build' or d.startswith('build-') or d == 'tests' or d == 'testing' or d == 'node_modules':
                continue
            if rel_top == '.' and d in SKIPPED_TOP:
                continue
            keep.append(d)
        dirs[:] = sorted(keep)
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            rel = os.path.normpath(os.path.join(rel_top, name))
            if any(fnmatch.fnmatch(rel, g) for g in generated):
                continue
            yield rel


def long_functions(root, files, limit):
    if not files:
        return []
    cmd = ['ctags', '--languages=C++', '--langmap=C++:+.h.c', '--kinds-C++=f', '--fields=+ne', '-x',
           '--_xformat=%{line} %{end} %F %N', '-L', '-']
    try:
        out = subprocess.run(cmd, cwd=root, input='\n'.join(files), capture_output=True, text=True, check=True).stdout
    except FileNotFoundError:
        sys.exit('kvnSizeBars: ctags is missing (scripts/install-deps installs universal-ctags)')
    faults = []
    for line in out.splitlines():
        parts = line.split(None, 3)
        if len(parts) < 4 or not parts[0].isdigit() or not parts[1].isdigit():
            continue
        length = int(parts[1]) - int(parts[0]) + 1
        if length > limit:
            faults.append('%s:%s: function %s is %d lines (at most %d)' % (parts[2], parts[0], parts[3], length, limit))
    return faults


def long_files(root, files, limit):
    faults = []
    for rel in files:
        with open(os.path.join(root, rel), 'rb') as f:
            lines = f.read().count(b'\n')
        if lines > limit:
            faults.append('%s: file is %d lines (at most %d)' % (rel, lines, limit))
    return faults


def docs_words(root):
    docs = os.path.join(root, 'docs')
    total = 0
    if os.path.isdir(docs):
        for name in sorted(os.listdir(docs)):
            if name.endswith('.md'):
                with open(os.path.join(docs, name), encoding='utf-8', errors='replace') as f:
                    total += len(f.read().split())
    return total


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--source', required=True)
    p.add_argument('--function', type=int, default=150)
    p.add_argument('--file', type=int, default=1500)
    p.add_argument('--words', type=int, default=30000)
    p.add_argument('--generated', default='', help='comma-separated path patterns of generated tables')
    a = p.parse_args()
    generated = [g for g in a.generated.split(',') if g]
    files = list(product_files(a.source, generated))
    faults = long_functions(a.source, files, a.function) + long_files(a.source, files, a.file)
    words = docs_words(a.source)
    if words > a.words:
        faults.append('docs/: %d words (at most %d)' % (words, a.words))
    for f in faults:
        print(f)
    if faults:
        return 1
    print('size bars kept: %d product files, docs/ %d words' % (len(files), words))
    return 0


if __name__ == '__main__':
    sys.exit(main())
