#!/usr/bin/env python3
"""Writes the lists of bim/kit/psets/psetenums.tsv and psetclasses.tsv from the IFC 4.3 property-set
definitions and schema model of buildingSMART International.

    tools/ifcgen/psetcatalogue.py IFC_DEVELOPMENT_CHECKOUT [--check]

reads, from a checkout of the IFC 4.3 development repository (the commit the files' heads name),
schemas/*.uml (the UML model the schemas and set definitions are made from), reference_schemas/psd
(the set definitions) and docs/schemas/**/PropertyEnumerations/PEnum_*.md (the enumerations' pages):

- an enumeration marked "?" gets its own items (the model's literals, compared with its page) in
  ascending character-code order, then OTHER, NOTKNOWN, UNSET; the other lists stay and are compared;
- a key gets the sets the model applies to its entity, or to the entity with its predefined type,
  ascending ignoring case; a type object the sets that are neither occurrence- nor performance-driven.

It prints what it filled or replaced and where the sources disagree. With --check nothing is written:
the run fails when a list would change. Source, copyright and terms: tools/ifcgen/SCHEMA-NOTICE.md.
"""
import glob
import os
import re
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
PSETS = os.path.join(HERE, "..", "..", "bim", "kit", "psets")
XMI = "{http://www.omg.org/spec/XMI/20131001}"
TAIL = ["OTHER", "NOTKNOWN", "UNSET"]
# The closing items an enumeration may carry besides its own.
CLOSING = set(TAIL) | {"USERDEFINED", "NOTDEFINED"}
OCCURRENCE_ONLY = {"PSET_OCCURRENCEDRIVEN", "PSET_PERFORMANCEDRIVEN"}


# Keys of the catalogue's schema whose predefined type the model names otherwise: renamed or moved
# since (RC4 to the released IFC 4.3), or types added since, whose sets the entity itself takes.
KEY_SOURCES = {
    "ifcannotation": ["ifcannotation", "ifcannotation/contourline", "ifcannotation/survey"],
    "ifcannotation/superelevationevent": ["ifcreferent/superelevationevent"],
    "ifcannotation/widthevent": ["ifcreferent/widthevent"],
    "ifcrailwaypart/dilatationsuperstructure": ["ifcrailwaypart/dilationtrack"],
    "ifcrailwaypart/plaintracksuperstructure": ["ifcrailwaypart/plaintrack"],
    "ifcrailwaypart/trackstructure": ["ifcrailwaypart/track"],
    "ifcrailwaypart/turnoutsuperstructure": ["ifcrailwaypart/turnouttrack"],
}
# Sets whose definition (PSD) narrows what the model names: IfcReferent/POSITION, not every referent.
DEFINITION_FIRST = ["Pset_LinearReferencingMethod"]


def read_tsv(path):
    """The file's head comment lines and its lists in file order."""
    head, order, lists = [], [], {}
    with open(path, encoding="utf-8") as f:
        for line in f.read().split("\n"):
            if not line:
                continue
            if line.startswith("#"):
                head.append(line)
                continue
            name, value = line.split("\t")
            if name not in lists:
                order.append(name)
                lists[name] = []
            lists[name].append(value)
    return head, order, lists


def write_tsv(path, head, order, lists):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        for line in head:
            f.write(line + "\n")
        for name in order:
            for value in lists[name]:
                f.write(name + "\t" + value + "\n")


def read_model(checkout):
    """Enumerations (name -> literals in model order), sets (name -> driven kind) and the sets'
    suppliers (set name -> [(entity, predefined type or None)])."""
    enums, sets, applies = {}, {}, {}
    for path in sorted(glob.glob(os.path.join(checkout, "schemas", "*.uml"))):
        root = ET.parse(path).getroot()
        for el in root.iter("packagedElement"):
            kind, name = el.get(XMI + "type"), el.get("name") or ""
            if kind == "uml:Enumeration" and name.startswith("PEnum_"):
                if name in enums:
                    sys.exit("%s: enumeration %s twice" % (path, name))
                enums[name] = [lit.get("name") for lit in el.findall("ownedLiteral")]
            elif kind == "uml:Class" and name.startswith("Pset_"):
                bodies = [b.text for b in el.iter("body") if b.text and b.text.startswith("PSET_")]
                sets[name] = bodies[0] if bodies else ""
            elif kind == "uml:Dependency" and (el.get("client") or "").startswith("cl_Pset_"):
                client = el.get("client")[3:]
                targets = [el.get("supplier")] if el.get("supplier") else []
                targets += [(sup.get("href") or "").split("#")[-1] for sup in el.findall("supplier")]
                for target in targets:
                    m = re.fullmatch(r"cl_(Ifc\w+?)(?:Type)?Enum_(\w+)", target)
                    if m:
                        applies.setdefault(client, []).append((m.group(1), m.group(2)))
                    elif re.fullmatch(r"cl_Ifc\w+", target):
                        applies.setdefault(client, []).append((target[3:], None))
    return enums, sets, applies


def read_published_items(checkout):
    items = {}
    for path in glob.glob(os.path.join(checkout, "docs", "schemas", "**", "PropertyEnumerations", "PEnum_*.md"),
                          recursive=True):
        with open(path, encoding="utf-8") as f:
            items[os.path.basename(path)[:-3]] = re.findall(r"^### (\S+)\s*$", f.read(), re.M)
    return items


def read_psd_classes(psd_dir):
    """Set name -> [(entity, predefined type or None)] as the set definitions name them."""
    applies = {}
    for path in sorted(glob.glob(os.path.join(psd_dir, "Pset_*.xml"))):
        root = ET.parse(path).getroot()
        names = [c.text.strip() for c in root.iter("ClassName") if c.text and c.text.strip()]
        if not names:
            continue
        targets = applies.setdefault(root.findtext("Name").strip(), [])
        for name in names:
            entity, _, predefined = name.partition("/")
            predefined = predefined.strip().strip("(.)")
            targets.append((entity.strip(), predefined or None))
    return applies


def model_keys(sets, applies):
    """Key -> the set names the model gives it, for every key the model names."""
    keys = {}
    for pset, targets in applies.items():
        for entity, predefined in targets:
            entity = entity.lower()
            if entity.endswith("type") and entity not in ("ifctypeproduct", "ifctypeprocess", "ifctypeobject"):
                entity = entity[:-4]
            suffix = "/" + predefined.lower() if predefined else ""
            names = [entity + suffix]
            if sets.get(pset, "") not in OCCURRENCE_ONLY:
                names.append(entity + "type" + suffix)
            for key in names:
                keys.setdefault(key, set()).add(pset)
    return {key: sorted(v, key=str.lower) for key, v in keys.items()}


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    checkout, check = argv[1], "--check" in argv[2:]
    enums, sets, applies = read_model(checkout)
    published = read_published_items(checkout)
    problems, notes, changed = [], [], False

    enum_path = os.path.join(PSETS, "psetenums.tsv")
    head, order, lists = read_tsv(enum_path)
    filled, lacking = [], []
    for name in order:
        literals = enums.get(name)
        if literals is None:
            if lists[name] == ["?"]:
                lacking.append(name)
            continue
        own = sorted(v for v in literals if v not in CLOSING)
        if name in published:
            items = sorted(v for v in published[name] if v.rstrip(".") not in CLOSING)
            if items != own:
                notes.append("%s: the model's items %s, the published page's %s (the model's taken)" % (
                    name, " ".join(sorted(set(own) - set(items))), " ".join(sorted(set(items) - set(own)))))
        if lists[name] == ["?"]:
            lists[name] = own + TAIL
            filled.append(name)
        elif sorted(v for v in lists[name] if v not in CLOSING) != own:
            notes.append("%s: the file's list %s kept, the model has %s" % (name, " ".join(lists[name]), " ".join(own)))
    print("enumerations: %d filled, %d no source gives: %s" % (len(filled), len(lacking), " ".join(lacking)))
    if filled:
        changed = True
        if not check:
            write_tsv(enum_path, head, order, lists)

    class_path = os.path.join(PSETS, "psetclasses.tsv")
    head, order, lists = read_tsv(class_path)
    known = set(open(os.path.join(PSETS, "psetnames.txt"), encoding="utf-8").read().split())
    psd = read_psd_classes(os.path.join(checkout, "reference_schemas", "psd"))
    for pset in DEFINITION_FIRST:
        applies[pset] = psd[pset]
    given = model_keys(sets, applies)
    filled, lacking, replaced = [], [], []
    for key in order:
        names = sorted({n for k in KEY_SOURCES.get(key, [key]) for n in given.get(k, []) if n in known},
                       key=str.lower)
        if not names:
            if lists[key] == ["?"]:
                lacking.append(key)
            continue
        if lists[key] == ["?"]:
            filled.append(key)
        elif names != lists[key]:
            replaced.append("%s: %s for %s" % (key, " ".join(names), " ".join(lists[key])))
        else:
            continue
        lists[key] = names
    print("keys: %d filled, %d no source gives: %s" % (len(filled), len(lacking), " ".join(lacking)))
    for line in replaced:
        print("replaced: " + line)
    if filled or replaced:
        changed = True
        if not check:
            write_tsv(class_path, head, order, lists)

    for line in notes:
        print("note: " + line)
    for line in problems:
        print("problem: " + line, file=sys.stderr)
    return 1 if problems or (check and changed) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
