#include "kvnFuzzBodies.h"

#include <cstdio>
#include <cstdlib>

const kvnFuzzTarget* kvnFuzzTargets()
{
  static const kvnFuzzTarget targets[] = {
    {"drawing", &kvnFuzzDrawing},         {"entmod", &kvnFuzzEntMod},
    {"appprops", &kvnFuzzAppProps},       {"commandtext", &kvnFuzzCommandText},
    {"table", &kvnFuzzTable},             {"plotsettings", &kvnFuzzPlotSettings},
    {"material", &kvnFuzzMaterial},       {"surround", &kvnFuzzSurround},
    {"proppattern", &kvnFuzzPropPattern},
    {"fbx", &kvnFuzzFbx},
    {"polymesh", &kvnFuzzPolyMesh},
    {"gecurve", &kvnFuzzGeCurve},
    {"cuifile", &kvnFuzzCuiFile},
    {"cuiarchive", &kvnFuzzCuiArchive},
    {"patternfile", &kvnFuzzPatternFile},
    {"drawingpreview", &kvnFuzzDrawingPreview},
    {"plotstyle", &kvnFuzzPlotStyle},
    {"owncurves", &kvnFuzzOwnCurves},
    {"meshcache", &kvnFuzzMeshCache},
    {"projectinfo", &kvnFuzzProjectInfo},
    {"importpaths", &kvnFuzzImportPaths},
    {"archiveextract", &kvnFuzzArchiveExtract},
    {"cone", &kvnFuzzCone},
    {"primitivesolids", &kvnFuzzPrimitiveSolids},
    {"profilesolids", &kvnFuzzProfileSolids},
    {"materialslots", &kvnFuzzMaterialSlots},
    {"xblockinfo", &kvnFuzzXBlockInfo},
    {"generationsettings", &kvnFuzzGenerationSettings},
    {"editoptions", &kvnFuzzEditOptions},
    {"fence", &kvnFuzzFence},
    {"starimage", &kvnFuzzStarImage},
    {"billboard", &kvnFuzzBillboard},
    {"assetsspawner", &kvnFuzzAssetsSpawner},
    {"textrtf", &kvnFuzzTextRtf},
    {"dragpayload", &kvnFuzzDragPayload},
    {"projectarchiveinfo", &kvnFuzzProjectArchiveInfo},
    {"blockpackageinfo", &kvnFuzzBlockPackageInfo},
    {"contentcatalog", &kvnFuzzContentCatalog},
    {"border", &kvnFuzzBorder},
    {"road", &kvnFuzzRoad},
    {"roadjunction", &kvnFuzzRoadJunction},
    {"placedobject", &kvnFuzzPlacedObject},
    {"curb", &kvnFuzzCurb},
    {"building", &kvnFuzzBuilding},
    {"wall", &kvnFuzzWall},
    {"fills", &kvnFuzzFills},
    {"pool", &kvnFuzzPool},
    {"patio", &kvnFuzzPatio},
    {"stair", &kvnFuzzStair},
    {"zone", &kvnFuzzZone},
    {"pond", &kvnFuzzPond},
    {"lawn", &kvnFuzzLawn},
    {"meshreduce", &kvnFuzzMeshReduce},
    {"xblock", &kvnFuzzXBlock},
    {"hedge", &kvnFuzzHedge},
    {"waterfall", &kvnFuzzWaterFall},
    {"constraincurve", &kvnFuzzConstrainCurve},
    {"contourline", &kvnFuzzContourLine},
    {"objectslegend", &kvnFuzzObjectsLegend},
    {"keyvaluexdata", &kvnFuzzKeyValueXData},
    {"entitiesreactor", &kvnFuzzEntitiesReactor},
    {"fbxwrapper", &kvnFuzzFbxWrapper},
    {"bim", &kvnFuzzBim},
    {"renderlinksegment", &kvnFuzzRenderLinkSegment},
    {"viewerprotocol", &kvnFuzzViewerProtocol},
    {"ifcstep", &kvnFuzzIfcStep},
    {"ifcheader", &kvnFuzzIfcHeader},
    {"ifcstring", &kvnFuzzIfcString},
    {"ifcvalues", &kvnFuzzIfcValues},
    {"colortable", &kvnFuzzColorTable},
    {"captureshell", &kvnFuzzCaptureShell},
    {"csvpoints", &kvnFuzzCsvPoints},
    {"pdfimport", &kvnFuzzPdfImport},
    {"cuimodel", &kvnFuzzCuiModel},
    {"cuipath", &kvnFuzzCuiPath},
    {nullptr, nullptr},
  };
  return targets;
}

void kvnFuzzFail(const char* what)
{
  fprintf(stderr, "kvnFuzz: %s\n", what);
  std::abort();
}
