/*
 * Gives all fuzz bodies one signature, so that each can be stored as a plain function pointer
 * beside its name in a kvnFuzzTarget row. A caller walks the rows from kvnFuzzTargets() up to the
 * null name and hands the chosen body a byte pointer and a length. Several bodies narrow that
 * length to int for a QByteArray or QString, so an input has to fit in an int. A body that finds a
 * broken promise calls kvnFuzzFail, which never returns, so the code after such a check may rely
 * on the tested condition.
 */
#ifndef KVN_FUZZ_BODIES_H
#define KVN_FUZZ_BODIES_H

// The body of every fuzz target: one input in, then everything the program
// does with what its reader accepted. A body answers 0; a fault shows as a
// crash, a sanitizer report or an abort with a message. The ordinary tests
// run the same bodies over each target's corpus (fuzz/corpus/<target>/).
#include <cstddef>
#include <cstdint>

int kvnFuzzDrawing(const uint8_t* data, size_t size);
int kvnFuzzEntMod(const uint8_t* data, size_t size);
int kvnFuzzAppProps(const uint8_t* data, size_t size);
// Splits the input at newlines and runs all checks on each line by itself; an empty input still
// gives one empty line. The words go through parse, quoting, a join with blanks and parse again,
// and must come out equal. An xBlock name is expected back with its blanks replaced, so "a b" has
// to read as "a_b", and this is checked only for names that kvnInsertXBlockNameCarried accepts.
int kvnFuzzCommandText(const uint8_t* data, size_t size);
int kvnFuzzConverterCommandLine(const uint8_t* data, size_t size);
int kvnFuzzTable(const uint8_t* data, size_t size);
int kvnFuzzPlotSettings(const uint8_t* data, size_t size);
int kvnFuzzMaterial(const uint8_t* data, size_t size);
int kvnFuzzPropPattern(const uint8_t* data, size_t size);
int kvnFuzzSurround(const uint8_t* data, size_t size);
int kvnFuzzFbx(const uint8_t* data, size_t size);
int kvnFuzzGeneral3d(const uint8_t* data, size_t size);
int kvnFuzzOpacityMask(const uint8_t* data, size_t size);
int kvnFuzzNodeTranslations(const uint8_t* data, size_t size);
int kvnFuzzSkpModel(const uint8_t* data, size_t size);
int kvnFuzzSkpJson(const uint8_t* data, size_t size);
int kvnFuzzModelPackage(const uint8_t* data, size_t size);
int kvnFuzzPtf(const uint8_t* data, size_t size);
int kvnFuzzRevex(const uint8_t* data, size_t size);
int kvnFuzzRenderPackage(const uint8_t* data, size_t size);
int kvnFuzzPolyMesh(const uint8_t* data, size_t size);
int kvnFuzzGeCurve(const uint8_t* data, size_t size);
int kvnFuzzCuiFile(const uint8_t* data, size_t size);
int kvnFuzzCuiArchive(const uint8_t* data, size_t size);
int kvnFuzzPatternFile(const uint8_t* data, size_t size);
int kvnFuzzDrawingPreview(const uint8_t* data, size_t size);
int kvnFuzzDxf(const uint8_t* data, size_t size);
int kvnFuzzModeller(const uint8_t* data, size_t size);
int kvnFuzzPlotStyle(const uint8_t* data, size_t size);
int kvnFuzzOwnCurves(const uint8_t* data, size_t size);
int kvnFuzzHelpEntities(const uint8_t* data, size_t size);
int kvnFuzzMeshCache(const uint8_t* data, size_t size);
int kvnFuzzCone(const uint8_t* data, size_t size);
int kvnFuzzPrimitiveSolids(const uint8_t* data, size_t size);
int kvnFuzzProfileSolids(const uint8_t* data, size_t size);
int kvnFuzzFence(const uint8_t* data, size_t size);
int kvnFuzzStarImage(const uint8_t* data, size_t size);
int kvnFuzzPointCloud(const uint8_t* data, size_t size);
int kvnFuzzBillboard(const uint8_t* data, size_t size);
int kvnFuzzAssetsSpawner(const uint8_t* data, size_t size);
int kvnFuzzTextRtf(const uint8_t* data, size_t size);
int kvnFuzzProjectInfo(const uint8_t* data, size_t size);
int kvnFuzzImportPaths(const uint8_t* data, size_t size);
int kvnFuzzImportOptions(const uint8_t* data, size_t size);
int kvnFuzzArchiveExtract(const uint8_t* data, size_t size);
int kvnFuzzMaterialSlots(const uint8_t* data, size_t size);
int kvnFuzzMaterialRecord(const uint8_t* data, size_t size);
int kvnFuzzTgaImage(const uint8_t* data, size_t size);
int kvnFuzzExifHeader(const uint8_t* data, size_t size);
int kvnFuzzMaterialXData(const uint8_t* data, size_t size);
int kvnFuzzDimOverrideXData(const uint8_t* data, size_t size);
int kvnFuzzMaterialInfo(const uint8_t* data, size_t size);
int kvnFuzzGalleryInfo(const uint8_t* data, size_t size);
int kvnFuzzGalleryPayload(const uint8_t* data, size_t size);
int kvnFuzzLegacyMaterial(const uint8_t* data, size_t size);
int kvnFuzzLegacyQln(const uint8_t* data, size_t size);
int kvnFuzzXBlockInfo(const uint8_t* data, size_t size);
int kvnFuzzGenerationSettings(const uint8_t* data, size_t size);
int kvnFuzzLineTypeFile(const uint8_t* data, size_t size);
// Colour names are compared after case folding: "Red" and "RED" fold to one entry, so the set
// holds 1 name against 2 colours and the body fails. A "$" in the book's name or in a colour's
// name also counts as a failure.
int kvnFuzzColorBook(const uint8_t* data, size_t size);
int kvnFuzzTextDocument(const uint8_t* data, size_t size);
int kvnFuzzJsonModel(const uint8_t* data, size_t size);
int kvnFuzzStepFile(const uint8_t* data, size_t size);
int kvnFuzzTextureImage(const uint8_t* data, size_t size);
int kvnFuzzProjectFolder(const uint8_t* data, size_t size);
int kvnFuzzThumbnailCache(const uint8_t* data, size_t size);
int kvnFuzzConsoleScript(const uint8_t* data, size_t size);
int kvnFuzzScriptBounds(const uint8_t* data, size_t size);
int kvnFuzzRenderSettings(const uint8_t* data, size_t size);
int kvnFuzzIpcState(const uint8_t* data, size_t size);
int kvnFuzzLayerFilterExpression(const uint8_t* data, size_t size);
int kvnFuzzSceneSettings(const uint8_t* data, size_t size);
int kvnFuzzPackCatalogue(const uint8_t* data, size_t size);
int kvnFuzzEditOptions(const uint8_t* data, size_t size);
int kvnFuzzDimensionLinear(const uint8_t* data, size_t size);
int kvnFuzzDimensionProp(const uint8_t* data, size_t size);
int kvnFuzzPolylineSettings(const uint8_t* data, size_t size);
int kvnFuzzSmartSelectSettings(const uint8_t* data, size_t size);
int kvnFuzzPdfSettings(const uint8_t* data, size_t size);
int kvnFuzzDragPayload(const uint8_t* data, size_t size);
int kvnFuzzProjectArchiveInfo(const uint8_t* data, size_t size);
// The name and info texts start as "kept", so a refused read that writes to either one is noticed.
// The thumbnail is composed after a refused read too, and must be 64 wide even when no image was
// filled in.
int kvnFuzzBlockPackageInfo(const uint8_t* data, size_t size);
int kvnFuzzObjMesh(const uint8_t* data, size_t size);
int kvnFuzzPreviewMaterial(const uint8_t* data, size_t size);
int kvnFuzzPreviewImage(const uint8_t* data, size_t size);
int kvnFuzzContentCatalog(const uint8_t* data, size_t size);
int kvnFuzzColorTable(const uint8_t* data, size_t size);
// SetUp::start() has to run before the border is created, because it brings up the platform with
// the record classes.
int kvnFuzzBorder(const uint8_t* data, size_t size);
int kvnFuzzRoad(const uint8_t* data, size_t size);
int kvnFuzzRoadJunction(const uint8_t* data, size_t size);
int kvnFuzzPlacedObject(const uint8_t* data, size_t size);
int kvnFuzzCurb(const uint8_t* data, size_t size);
// The top two bits of the first byte are independent: 0x80 alone reads the stamped layout, and
// 0xC0 (0x80 + 0x40) reads it and rebuilds as well. The rebuild works on a second, newly created
// building, so it does not disturb the one that was read. After a refusal the building must be
// uninitialised, with no meshes, material manager, patio ids or hat zone.
int kvnFuzzBuilding(const uint8_t* data, size_t size);
int kvnFuzzWall(const uint8_t* data, size_t size);
int kvnFuzzFills(const uint8_t* data, size_t size);
int kvnFuzzPool(const uint8_t* data, size_t size);
int kvnFuzzPatio(const uint8_t* data, size_t size);
int kvnFuzzStair(const uint8_t* data, size_t size);
int kvnFuzzZone(const uint8_t* data, size_t size);
int kvnFuzzPond(const uint8_t* data, size_t size);
int kvnFuzzLawn(const uint8_t* data, size_t size);
int kvnFuzzMeshReduce(const uint8_t* data, size_t size);
int kvnFuzzXBlock(const uint8_t* data, size_t size);
int kvnFuzzXBlockImport(const uint8_t* data, size_t size);
int kvnFuzzHedge(const uint8_t* data, size_t size);
int kvnFuzzWaterFall(const uint8_t* data, size_t size);
int kvnFuzzWaterFountain(const uint8_t* data, size_t size);
int kvnFuzzConstrainCurve(const uint8_t* data, size_t size);
int kvnFuzzContourLine(const uint8_t* data, size_t size);
int kvnFuzzObjectsLegend(const uint8_t* data, size_t size);
int kvnFuzzKeyValueXData(const uint8_t* data, size_t size);
int kvnFuzzEntitiesReactor(const uint8_t* data, size_t size);
int kvnFuzzFbxWrapper(const uint8_t* data, size_t size);
int kvnFuzzBim(const uint8_t* data, size_t size);
int kvnFuzzIfcReprInstance(const uint8_t* data, size_t size);
int kvnFuzzIfcProjectInstance(const uint8_t* data, size_t size);
int kvnFuzzIfcReprProxy(const uint8_t* data, size_t size);
int kvnFuzzRenderLinkSegment(const uint8_t* data, size_t size);
int kvnFuzzViewerProtocol(const uint8_t* data, size_t size);
int kvnFuzzRemoteReceiver(const uint8_t* data, size_t size);
int kvnFuzzViewerFrame(const uint8_t* data, size_t size);
int kvnFuzzIfcStep(const uint8_t* data, size_t size);
int kvnFuzzIfcCombine(const uint8_t* data, size_t size);
int kvnFuzzIfcHeader(const uint8_t* data, size_t size);
int kvnFuzzIfcString(const uint8_t* data, size_t size);
int kvnFuzzIfcValues(const uint8_t* data, size_t size);
int kvnFuzzIfcGeometry(const uint8_t* data, size_t size);
int kvnFuzzIfcSpatial(const uint8_t* data, size_t size);
int kvnFuzzIfcReaders(const uint8_t* data, size_t size);
int kvnFuzzIfcTypedValue(const uint8_t* data, size_t size);
// A first byte of 0xC2 means 1 + 2 = 3 vertices with both flags set, so 1 + 9 = 10 bytes must be
// there before the face list; a shorter input returns 0 untested. A loop is a count and that many
// indices, and a negative count is sized by its absolute value. A zero count or a loop running
// past the end closes the list. Edges without a visibility byte count as visible. Two triangles
// must give 8 face list entries and 6 points, normals, mapping coordinates and edge kinds.
int kvnFuzzCaptureShell(const uint8_t* data, size_t size);
int kvnFuzzCsvPoints(const uint8_t* data, size_t size);
int kvnFuzzPdfImport(const uint8_t* data, size_t size);
int kvnFuzzPrcFile(const uint8_t* data, size_t size);
int kvnFuzzPictureSize(const uint8_t* data, size_t size);
int kvnFuzzDatasmithMaterial(const uint8_t* data, size_t size);
int kvnFuzzCuiModel(const uint8_t* data, size_t size);
int kvnFuzzCuiPath(const uint8_t* data, size_t size);
int kvnFuzzAnimation(const uint8_t* data, size_t size);
int kvnFuzzKeyframeValue(const uint8_t* data, size_t size);
int kvnFuzzBlockAnimations(const uint8_t* data, size_t size);
int kvnFuzzAnimationPage(const uint8_t* data, size_t size);

// One row of the target table. The table carries no count, so a loop has to test the name of a row
// before it uses the body.
struct kvnFuzzTarget
{
  // Renaming a target means moving its corpus folder along with it, or the seeds are no longer
  // found under the new name.
  const char* name;  // the folder of its corpus and the program "kvnFuzz_<name>"
  // Takes no context argument, so a body gets its whole input from the bytes and the length.
  int (*body)(const uint8_t*, size_t);
};
// Every target, ended by a null name.
const kvnFuzzTarget* kvnFuzzTargets();

// Reports a broken promise of the code under test and stops (a fuzz finding).
[[noreturn]] void kvnFuzzFail(const char* what);

#endif
