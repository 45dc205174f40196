#!/usr/bin/env python3
"""Writes platform/ifc/OdIfc4x3_rc4.h and .cpp: the early-bound IFC 4.3 classes the
system names, each derived from the nearest of them its entity derives from.

    tools/ifcgen/earlybound.py platform/ifc

Each accessor is a thin wrapper of the late-bound attribute of its name.
"""
import os
import re
import sys

# class: [(kind, method, attribute)]
CLASSES = {
    "IfcRoot": [("settext", "setGlobalId", "globalid"), ("setid", "setOwnerHistory", "ownerhistory"),
                ("settext", "setName", "name"), ("settext", "setDescription", "description")],
    "IfcProduct": [("setid", "setObjectPlacement", "objectplacement"), ("setid", "setRepresentation", "representation")],
    "IfcSpatialStructureElement": [("settext", "setLongName", "longname"), ("setenum", "setCompositionType", "compositiontype")],
    "IfcElement": [("settext", "setTag", "tag")],
    "IfcProject": [("settext", "setLongName", "longname"), ("settext", "setPhase", "phase"),
                   ("setids", "setRepresentationContexts", "representationcontexts"), ("setid", "setUnitsInContext", "unitsincontext")],
    "IfcSite": [("settext", "setLandTitleNumber", "landtitlenumber"), ("setid", "setSiteAddress", "siteaddress")],
    "IfcBuilding": [("setdbl", "setElevationOfRefHeight", "elevationofrefheight"),
                    ("setdbl", "setElevationOfTerrain", "elevationofterrain"), ("setid", "setBuildingAddress", "buildingaddress")],
    "IfcBuildingStorey": [("setdbl", "setElevation", "elevation")],
    "IfcWall": [("setenum", "setPredefinedType", "predefinedtype")],
    "IfcBuildingElementProxy": [("setenum", "setPredefinedType", "predefinedtype")],
    "IfcRelAggregates": [("setid", "setRelatingObject", "relatingobject"), ("setids", "setRelatedObjects", "relatedobjects")],
    "IfcRelContainedInSpatialStructure": [("setid", "setRelatingStructure", "relatingstructure"),
                                          ("setids", "setRelatedElements", "relatedelements")],
    "IfcOwnerHistory": [("setid", "setOwningUser", "owninguser"), ("setid", "setOwningApplication", "owningapplication"),
                        ("setenum", "setChangeAction", "changeaction"), ("setint", "setCreationDate", "creationdate"),
                        ("setenum", "setState", "state"), ("setint", "setLastModifiedDate", "lastmodifieddate"),
                        ("setid", "setLastModifyingUser", "lastmodifyinguser"),
                        ("setid", "setLastModifyingApplication", "lastmodifyingapplication")],
    "IfcPerson": [("settext", "setIdentification", "identification"), ("settext", "setFamilyName", "familyname"),
                  ("settext", "setGivenName", "givenname"), ("settexts", "setMiddleNames", "middlenames"),
                  ("settexts", "setPrefixTitles", "prefixtitles"), ("settexts", "setSuffixTitles", "suffixtitles"),
                  ("setids", "setRoles", "roles"), ("setids", "setAddresses", "addresses")],
    "IfcOrganization": [("settext", "setIdentification", "identification"), ("settext", "setName", "name"),
                        ("settext", "setDescription", "description"), ("setids", "setRoles", "roles"),
                        ("setids", "setAddresses", "addresses")],
    "IfcPersonAndOrganization": [("setid", "setThePerson", "theperson"), ("setid", "setTheOrganization", "theorganization"),
                                 ("setids", "setRoles", "roles")],
    "IfcActorRole": [("setenum", "setRole", "role"), ("settext", "setUserDefinedRole", "userdefinedrole"),
                     ("settext", "setDescription", "description")],
    "IfcApplication": [("setid", "setApplicationDeveloper", "applicationdeveloper"), ("settext", "setVersion", "version"),
                       ("settext", "setApplicationFullName", "applicationfullname"),
                       ("settext", "setApplicationIdentifier", "applicationidentifier")],
    "IfcPostalAddress": [("setenum", "setPurpose", "purpose"), ("settext", "setDescription", "description"),
                         ("settext", "setUserDefinedPurpose", "userdefinedpurpose"),
                         ("settext", "setInternalLocation", "internallocation"), ("settext", "setPostalBox", "postalbox"),
                         ("settext", "setTown", "town"), ("settext", "setRegion", "region"),
                         ("settext", "setPostalCode", "postalcode"), ("settext", "setCountry", "country"),
                         ("settexts", "setAddressLines", "addresslines")],
    "IfcGeometricRepresentationContext": [("settext", "setContextIdentifier", "contextidentifier"),
                                          ("settext", "setContextType", "contexttype"),
                                          ("setint", "setCoordinateSpaceDimension", "coordinatespacedimension"),
                                          ("setdbl", "setPrecision", "precision"),
                                          ("setid", "setWorldCoordinateSystem", "worldcoordinatesystem"),
                                          ("setid", "setTrueNorth", "truenorth")],
    "IfcGeometricRepresentationSubContext": [("setid", "setParentContext", "parentcontext"), ("setdbl", "setTargetScale", "targetscale"),
                                             ("setenum", "setTargetView", "targetview")],
    "IfcSIUnit": [("setenum", "setUnitType", "unittype"), ("setenum", "setPrefix", "prefix"), ("setenum", "setName", "name")],
    "IfcUnitAssignment": [("setids", "setUnits", "units")],
    "IfcShapeRepresentation": [("setid", "setContextOfItems", "contextofitems"),
                               ("settext", "setRepresentationIdentifier", "representationidentifier"),
                               ("settext", "setRepresentationType", "representationtype"), ("setids", "setItems", "items")],
    "IfcProductDefinitionShape": [("setids", "setRepresentations", "representations")],
    "IfcAxis2Placement3D": [("setid", "setLocation", "location"), ("setid", "setAxis", "axis"), ("setid", "setRefDirection", "refdirection")],
    "IfcAxis2Placement2D": [("setid", "setLocation", "location"), ("setid", "setRefDirection", "refdirection")],
    "IfcLocalPlacement": [("setid", "setPlacementRelTo", "placementrelto"), ("setid", "setRelativePlacement", "relativeplacement")],
    "IfcDirection": [("dbl", "directionRatios", "directionratios"), ("setdbls", "setDirectionRatios", "directionratios")],
    "IfcCartesianPoint": [("dbl", "coordinates", "coordinates"), ("setdbls", "setCoordinates", "coordinates")],
    "IfcConnectedFaceSet": [("ids", "cfsFaces", "cfsfaces"), ("setids", "setCfsFaces", "cfsfaces")],
    "IfcClosedShell": [],
    "IfcFace": [("ids", "bounds", "bounds"), ("setids", "setBounds", "bounds")],
    "IfcFaceBound": [("id", "bound", "bound"), ("setid", "setBound", "bound"), ("setbool", "setOrientation", "orientation")],
    "IfcFaceOuterBound": [],
    "IfcPolyLoop": [("ids", "polygon", "polygon"), ("setids", "setPolygon", "polygon")],
    "IfcManifoldSolidBrep": [("id", "outer", "outer"), ("setid", "setOuter", "outer")],
    "IfcFacetedBrep": [],
    "IfcFaceBasedSurfaceModel": [("ids", "fbsmFaces", "fbsmfaces"), ("setids", "setFbsmFaces", "fbsmfaces")],
}

SIGNATURES = {
    "dbl": ("OdDoubleArray", "{n}() const", "  OdDoubleArray v;\n  getAttr(\"{a}\") >> v;\n  return v;"),
    "ids": ("OdDAIObjectIds", "{n}() const", "  OdDAIObjectIds v;\n  getAttr(\"{a}\") >> v;\n  return v;"),
    "id": ("OdDAIObjectId", "{n}() const",
           "  const OdRxValue value = getAttr(\"{a}\");\n  const OdDAIObjectId* v = value.get<OdDAIObjectId>();\n"
           "  return v ? *v : OdDAIObjectId();"),
    "setid": ("bool", "{n}(const OdDAIObjectId& value)", None),
    "setids": ("bool", "{n}(const OdDAIObjectIds& value)", None),
    "setbool": ("bool", "{n}(bool value)", None),
    "settext": ("bool", "{n}(const OdString& value)", None),
    "settexts": ("bool", "{n}(const OdStringArray& value)", None),
    "setenum": ("bool", "{n}(const char* item)", None),
    "setint": ("bool", "{n}(int value)", None),
    "setdbl": ("bool", "{n}(double value)", None),
    "setdbls": ("bool", "{n}(const OdDoubleArray& value)", None),
}
PUT = "  return putAttr(\"{a}\", OdRxValue(value));"
PUT_ITEM = "  return putAttr(\"{a}\", OdRxValue(item));"


def supertypes(table):
    sup = {}
    for m in re.finditer(r'"N (\w+) (\S+) (\d)', open(table).read()):
        sup[m.group(1)] = None if m.group(2) == "-" else m.group(2)
    return sup


def main(folder):
    sup = supertypes(os.path.join(folder, "schema", "OdIfcSchemaData_IFC4X3.cpp"))

    def parent(c):
        p = sup[c]
        while p and p not in CLASSES:
            p = sup[p]
        return p

    order, done = [], set()

    def visit(c):
        if c in done:
            return
        p = parent(c)
        if p:
            visit(p)
        done.add(c)
        order.append(c)

    for c in sorted(CLASSES):
        visit(c)
    h = ["#ifndef OD_IFC4X3_RC4_H", "#define OD_IFC4X3_RC4_H", "",
         "// The early-bound classes of IFC 4.3 the system names, written by tools/ifcgen/earlybound.py:",
         "// createObject(model) makes an instance in the model (null for an abstract entity); each",
         "// accessor is the late-bound attribute of its name. A class derives from the nearest of",
         "// them its entity derives from. An instance is an OdRxObject twice (it is also a drawable):",
         "// cast takes an instance pointer of any class through its instance side.",
         '#include "OdDAIModel.h"', "", "namespace OdIfc4x3_rc4", "{",
         "// The schema's order.", "enum IfcElementCompositionEnum", "{",
         "  IfcElementCompositionEnum_COMPLEX = 0,", "  IfcElementCompositionEnum_ELEMENT = 1,",
         "  IfcElementCompositionEnum_PARTIAL = 2,", "  IfcElementCompositionEnum_unset = 3", "};", ""]
    cpp = ['#include "OdIfc4x3_rc4.h"', "", '#include "OdDAIModelData.h"', "", "namespace OdIfc4x3_rc4", "{", "namespace", "{",
           "template <class T> OdSmartPtr<T> create(OdDAI::Model* model, const char* name)", "{",
           "  if (!model)", "    return OdSmartPtr<T>();",
           "  OdDAI::ApplicationInstancePtr inst = model->createEntityInstance(name);",
           "  T* typed = dynamic_cast<T*>(inst.get());",
           "  if (!typed || model->appendEntityInstance(typed).isNull())", "    return OdSmartPtr<T>();",
           "  return OdSmartPtr<T>(typed);", "}", "",
           "template <class T> OdDAI::ApplicationInstance* make() { return new OdRxObjectImpl<T>; }", "",
           "struct Registration", "{", "  Registration()", "  {"]
    for c in order:
        cpp.append('    OdDAI::detail::registerFactory("%s", make<%s>);' % (c.upper(), c))
    cpp += ["  }", "} const registration;", "} // namespace", ""]
    for c in order:
        base = parent(c) or "OdIfc::OdIfcInstance"
        h += ["class %s : public %s" % (c, base), "{", "public:",
              "  static OdSmartPtr<%s> createObject(OdDAI::Model* model);" % c,
              "  static OdSmartPtr<%s> cast(const OdRxObject* object);" % c,
              "  static OdSmartPtr<%s> cast(const OdDAI::ApplicationInstance* object)" % c,
              "  {",
              "    return cast(static_cast<const OdRxObject*>(object));",
              "  }"]
        cpp += ["OdSmartPtr<%s> %s::createObject(OdDAI::Model* model) { return create<%s>(model, \"%s\"); }" % (c, c, c, c.lower()),
                "OdSmartPtr<%s> %s::cast(const OdRxObject* object)" % (c, c),
                "{", "  return OdSmartPtr<%s>(dynamic_cast<%s*>(const_cast<OdRxObject*>(object)));" % (c, c), "}"]
        for kind, name, attr in CLASSES[c]:
            ret, decl, body = SIGNATURES[kind]
            body = body or (PUT_ITEM if kind == "setenum" else PUT)
            h.append("  %s %s;" % (ret, decl.format(n=name)))
            cpp += ["%s %s::%s" % (ret, c, decl.format(n=name)), "{", body.format(a=attr), "}"]
        h += ["};", "typedef OdSmartPtr<%s> %sPtr;" % (c, c), ""]
        cpp.append("")
    h += ["} // namespace OdIfc4x3_rc4", "", "#endif", ""]
    cpp += ["} // namespace OdIfc4x3_rc4", ""]
    open(os.path.join(folder, "OdIfc4x3_rc4.h"), "w").write("\n".join(h))
    open(os.path.join(folder, "OdIfc4x3_rc4.cpp"), "w").write("\n".join(cpp))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
