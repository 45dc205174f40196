#!/usr/bin/env python3
"""Writes the description columns of bim/kit/psets/psetrows.tsv and qtorows.tsv from the IFC 4.3 TC1
documentation of buildingSMART International.

    tools/ifcgen/psetdefinitions.py IFC_DEVELOPMENT_CHECKOUT [--check]

reads, from a checkout of the IFC 4.3 development repository at the commit SOURCE_COMMIT below (the one
that carries the TC1 version identifier), docs/properties/<letter>/<Name>.md (one definition a
property or quantity name) and docs/schemas/**/PropertySets/Pset_*.md and QuantitySets/Qto_*.md (a
set's page, whose "Comments" section may add a paragraph to a property within that set). A property's
or quantity's description is the text of its definition, then, where its set's page comments on it, an
empty line and the comment's text, as the published set definitions of that release give them: the
markdown rendered, each block's text stripped and the blocks of one section joined as they stand. A
property with no definition page reads "None"; a quantity set without a quantity keeps its empty row.

It needs python3-markdown, python3-bs4 and python3-lxml. It prints how many descriptions changed; with
--check nothing is written and the run fails when one would change. Source, copyright and terms:
tools/ifcgen/SCHEMA-NOTICE.md.
"""
import glob
import os
import re
import sys

import bs4
import markdown

HERE = os.path.dirname(os.path.abspath(__file__))
PSETS = os.path.join(HERE, "..", "..", "bim", "kit", "psets")
# Each table: its file, the page folder and prefix of its sets, the column of its descriptions.
TABLES = (("psetrows.tsv", "PropertySets", "Pset_", 4), ("qtorows.tsv", "QuantitySets", "Qto_", 3))
SOURCE_COMMIT = "77faeb787a4149a9e16aa7698d24fe960851731b"
HEADING = re.compile(r"h\d")


def sections(path):
    """The page's headings in order, each as (level, heading text, the text of its blocks)."""
    with open(path, encoding="utf-8") as f:
        html = markdown.markdown(f.read(), extensions=["tables", "fenced_code", "sane_lists"])
    soup = bs4.BeautifulSoup(html, features="lxml")
    out = []
    for heading in soup.find_all(HEADING):
        texts = []
        for node in heading.next_siblings:
            if isinstance(node, bs4.Tag) and HEADING.fullmatch(node.name):
                break
            text = node.get_text() if isinstance(node, bs4.Tag) else str(node)
            if text.strip():
                texts.append(text.strip())
        out.append((int(heading.name[1:]), heading.get_text(), "".join(texts)))
    return out


def definition(checkout, name, cache={}):
    if name not in cache:
        path = os.path.join(checkout, "docs", "properties", name[0].lower(), name + ".md")
        found = sections(path) if os.path.exists(path) else []
        cache[name] = found[0][2] if found and found[0][2] else None
    return cache[name]


def comments(path):
    """A set page's comments by property name: the level-3 sections of its level-2 "Comments"."""
    out, inside = {}, False
    for level, heading, text in sections(path):
        if level <= 2:
            inside = level == 2 and heading == "Comments"
        elif inside and level == 3 and text:
            out[heading] = text
    return out


def escaped(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def rewrite(checkout, table, check):
    """Rewrites one table's descriptions; answers how many changed and the keys without a definition."""
    name, folder, prefix, column = table
    pages = {os.path.basename(p)[:-3]: p for p in
             glob.glob(os.path.join(checkout, "docs", "schemas", "**", folder, prefix + "*.md"), recursive=True)}
    if not pages:
        raise SystemExit("no %s pages under %s/docs/schemas" % (folder, checkout))
    path = os.path.join(PSETS, name)
    page_comments = {}
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    changed, missing = 0, []
    for i, line in enumerate(lines):
        if not line or line.startswith("#"):
            continue
        cells = line.split("\t")
        pset, key = cells[0], cells[1]
        if not key:
            continue
        text = definition(checkout, key)
        if text is None:
            missing.append(pset + "." + key)
            text = "None"
        elif pset in pages:
            if pset not in page_comments:
                page_comments[pset] = comments(pages[pset])
            if key in page_comments[pset]:
                text += "\n\n" + page_comments[pset][key]
        cell = escaped(text)
        if cells[column] != cell:
            changed += 1
            cells[column] = cell
            lines[i] = "\t".join(cells)
    if changed and not check:
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(lines))
    return changed, missing


def main(argv):
    if len(argv) not in (2, 3) or (len(argv) == 3 and argv[2] != "--check"):
        print(__doc__, file=sys.stderr)
        return 2
    checkout, check = argv[1], len(argv) == 3
    failed = False
    for table in TABLES:
        changed, missing = rewrite(checkout, table, check)
        print("%s descriptions: %d changed; no definition page (\"None\"): %s" % (table[0], changed, " ".join(missing)))
        failed = failed or (check and changed)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
