// Writing a PRC file: the model's structures laid out as the format's
// sections (OdPrcFormat.h).
#include "OdPrcFormat.h"

#include "OdError.h"
#include "OdPrcBitStream.h"

#include <zlib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

using namespace OdPrcFormat;

namespace {

// Least significant byte first, whatever the host's byte order: 0x00000102 goes out as 02 01 00
// 00. The headers outside the compressed sections are built from these words and not through
// OdPrcBitWriter.
void putWord(std::vector<OdUInt8>& out, OdUInt32 v)
{
  for (int i = 0; i < 4; ++i)
    out.push_back(OdUInt8(v >> (8 * i)));
}
// Takes 16 bytes, a size that the header arithmetic in write() counts on.
void putUid(std::vector<OdUInt8>& out, const OdPrcUniqueId& id)
{
  for (OdUInt32 w : {id.id0, id.id1, id.id2, id.id3})
    putWord(out, w);
}
void putMagic(std::vector<OdUInt8>& out)
{
  out.push_back('P');
  out.push_back('R');
  out.push_back('C');
}

// Returns one zlib stream, cut to its real length. Every result of compress2 other than Z_OK is
// thrown as the same error.
std::vector<OdUInt8> compress(const std::vector<OdUInt8>& raw, int level)
{
  // The bound is the worst case for this input, so the output buffer cannot be too small.
  // compress2 then replaces size with the bytes really used, and without the resize below the
  // section would carry trailing filler that also shifts every later offset.
  uLongf size = compressBound(uLong(raw.size()));
  std::vector<OdUInt8> out(size);
  if (compress2(out.data(), &size, raw.data(), uLong(raw.size()), level) != Z_OK)
    throw OdError(eOutOfMemory);
  out.resize(size);
  return out;
}

// The places of a structure's entities in the lists the format writes: the
// structure's own lists, then the entities of each kind it holds unlisted.
struct Places
{
  // Keys are object addresses and values are zero-based places. Tessellations have no order vector
  // because their own list is written as it stands.
  std::unordered_map<const OdRxObject*, OdUInt32> occurrences, parts, styles, tessellations;
  std::vector<const OdRxObject*> occurrenceOrder, partOrder, styleOrder;
};

// The first placing wins and repeats are ignored: placing A, B, A gives A place 0 and B place 1,
// with the order A, B. Map and vector therefore agree, and order[places[x]] is x.
void place(std::unordered_map<const OdRxObject*, OdUInt32>& places, std::vector<const OdRxObject*>& order,
           const OdRxObject* pObject)
{
  if (places.emplace(pObject, OdUInt32(order.size())).second)
    order.push_back(pObject);
}

// Turns a reference into the index written for it. An object that was never placed throws, so no
// dangling index gets into the file. Most callers add one, keeping 0 for "none".
OdUInt32 placeOf(const std::unordered_map<const OdRxObject*, OdUInt32>& places, const OdRxObject* pObject)
{
  const auto it = places.find(pObject);
  if (it == places.end())
    throw OdError(eInvalidInput);
  return it->second;
}

// Works in two passes. The constructor fixes the place of each entity in all structures, then
// write() lays out the bytes. Places must be complete first because a prototype or a root
// occurrence may lie in another structure, even one written later. The sections share m_state and
// m_nextId, so the order in which they are built matters.
class Writer
{
public:
  Writer(const OdPrcFile& file, const OdPrcFileSettings& settings) : m_file(file), m_settings(settings)
  {
    for (const OdPrcFileStructurePtr& p : file.fileStructures())
    {
      if (p.isNull())
        throw OdError(eNullObjectPointer);
      Places& places = m_places[p.get()];
      const OdPrcFileStructureTree& tree = p->fileStructureTree();
      // The tree's and the globals' own lists are placed before the sweep over all objects, so
      // listed entities keep their order and the unlisted ones follow. With a list of B and
      // objects A, B, C, the places are B 0, A 1, C 2.
      for (const OdPrcObjectId& id : tree.productOccurrence())
        place(places.occurrences, places.occurrenceOrder, open(*p, id, OdPrcProductOccurrence::desc()));
      for (const OdPrcObjectId& id : tree.partDefinition())
        place(places.parts, places.partOrder, open(*p, id, OdPrcPartDefinition::desc()));
      for (const OdPrcObjectId& id : p->fileStructureGlobals().category1LineStyles())
        place(places.styles, places.styleOrder, open(*p, id, OdPrcCategory1LineStyle::desc()));
      // Picks up entities that no list names, since a reference to them would otherwise fail in
      // placeOf. Poly brep models and wire curves get no place because representationItem writes
      // them inside their part. An object of a further class stops the writing here, before any
      // bytes are made.
      for (OdUInt32 i = 0; i < p->objectCount(); ++i)
      {
        const OdRxObject* pObject = p->object(i);
        if (pObject->isKindOf(OdPrcProductOccurrence::desc()))
          place(places.occurrences, places.occurrenceOrder, pObject);
        else if (pObject->isKindOf(OdPrcPartDefinition::desc()))
          place(places.parts, places.partOrder, pObject);
        else if (pObject->isKindOf(OdPrcCategory1LineStyle::desc()))
          place(places.styles, places.styleOrder, pObject);
        else if (!pObject->isKindOf(OdPrcPolyBrepModel::desc()) && !pObject->isKindOf(OdPrcWireCurve::desc()))
          throw OdError(eNotApplicable);
      }
      const OdArray<OdPrcBaseTessDataPtr>& tessellations = p->fileStructureTessellation().tessellations();
      // The index is the position in the list, not a running count of distinct entries. If one
      // tessellation stands at 0 and 2, references use 0, yet both entries are written, so later
      // positions still match.
      for (OdUInt32 i = 0; i < tessellations.size(); ++i)
        places.tessellations.emplace(tessellations[i].get(), i);
    }
  }

  // The blocks are built before the header, since the header holds their offsets and these depend
  // on the compressed sizes.
  std::vector<OdUInt8> write()
  {
    const OdPrcFileStructurePtrArray& structures = m_file.fileStructures();
    std::vector<std::vector<std::vector<OdUInt8>>> blocks;
    for (const OdPrcFileStructurePtr& p : structures)
      blocks.push_back(structureBlocks(*p));
    std::vector<OdUInt8> model = modelFile();

    // The fixed part is the magic (3), two versions (8), two identifiers (32) and the structure
    // count (4). Each structure adds an identifier, two words and its offsets, and three words
    // close the header. Without structures that is 47 + 12 = 59 bytes. A field added below must be
    // added here too.
    const size_t headerSize = 3 + 8 + 32 + 4 + structures.size() * (16 + 4 + 4 + 4 * kStructureOffsets) + 12;
    std::vector<OdUInt8> out;
    putMagic(out);
    putWord(out, m_file.readVersion());
    putWord(out, m_file.authoringVersion());
    putUid(out, m_file.fileStructureId());
    putUid(out, OdPrcUniqueId());
    putWord(out, OdUInt32(structures.size()));
    // Offsets count from the start of the file, and the first block follows the header directly.
    // With a header of 107 bytes and blocks of 100 and 40, the offsets are 107 and 207, and the
    // next block starts at 247.
    size_t offset = headerSize;
    for (size_t s = 0; s < structures.size(); ++s)
    {
      // The id each structure holds now, whatever it held when it was listed.
      putUid(out, structures[s]->fileStructureId());
      putWord(out, 0);
      // This count must equal the number of blocks structureBlocks returns, because the loop below
      // writes one offset per block. A mismatch shows up as a wrong header size in the check
      // further down.
      putWord(out, kStructureOffsets);
      for (const std::vector<OdUInt8>& block : blocks[s])
      {
        putWord(out, OdUInt32(offset));
        offset += block.size();
      }
    }
    // The start and the end of the model file section, the end being also the length of the whole
    // file.
    putWord(out, OdUInt32(offset));
    putWord(out, OdUInt32(offset + model.size()));
    putWord(out, 0);
    // The offsets above were cut to 32 bits as they were written. They only grow, so testing the
    // final end covers all of them, and the bytes are dropped by the throw if it does not fit.
    if (out.size() != headerSize || offset + model.size() > 0xFFFFFFFFu)
      throw OdError(eInvalidInput);
    out.reserve(offset + model.size());
    // Must follow the same order as the offset loop above: structure by structure, block by block,
    // then the model file.
    for (const auto& structureBlocks : blocks)
      for (const std::vector<OdUInt8>& block : structureBlocks)
        out.insert(out.end(), block.begin(), block.end());
    out.insert(out.end(), model.begin(), model.end());
    return out;
  }

private:
  // An object of this structure, of the class wanted.
  static const OdRxObject* open(const OdPrcFileStructure& fs, const OdPrcObjectId& id, OdRxClass* pClass)
  {
    // The object must belong to the very structure given, compared by address, because the index
    // written later counts within that structure's lists. Passing OdRxObject::desc() as the class
    // accepts any kind of object.
    OdRxObject* pObject = id.openObject();
    if (id.fileStructure() != &fs || !pObject || !pObject->isKindOf(pClass))
      throw OdError(eInvalidInput);
    return pObject;
  }
  const Places& places(const OdPrcFileStructure* pFs) const
  {
    // The map holds just the structures of this file, so a reference into a structure outside it
    // ends here.
    const auto it = m_places.find(pFs);
    if (it == m_places.end())
      throw OdError(eInvalidInput);
    return it->second;
  }
  // A null id gives kOdPrcNoIndex and not an error. Callers write the result plus one and rely on
  // that value wrapping round to 0, which stands for "none".
  OdUInt32 styleIndex(const OdPrcFileStructure& fs, const OdPrcObjectId& id) const
  {
    return id.isNull() ? kOdPrcNoIndex : placeOf(places(&fs).styles, open(fs, id, OdPrcCategory1LineStyle::desc()));
  }

  // Runs body on a fresh writer and compresses the result by itself, so a section can be read
  // without the others. The body runs before this returns, which is why the lambdas may capture by
  // reference. The room is a size hint for large sections and does not change the output.
  std::vector<OdUInt8> section(const std::function<void(OdPrcBitWriter&)>& body, size_t room = 0)
  {
    OdPrcBitWriter w;
    w.reserve(room);
    // "Same as before" bits refer back within one section. Without this reset, the first entity
    // could point to a name or graphics that stands in another section.
    m_state = SectionState();
    body(w);
    w.uint(0);  // no user data
    return compress(w.finish(), m_settings.compressionLevel);
  }

  // Returns the blocks in file order: the plain header, then globals, tree, tessellation, geometry
  // and extra geometry, each compressed. The tree has to be built after the globals, since it
  // records the next free identifier once the globals have taken theirs.
  std::vector<std::vector<OdUInt8>> structureBlocks(const OdPrcFileStructure& fs)
  {
    // Must come before any section, as contentBase draws new identifiers from m_nextId. It also
    // restarts the numbering for each structure.
    firstFreeId(fs);
    std::vector<std::vector<OdUInt8>> blocks;
    std::vector<OdUInt8> header;
    putMagic(header);
    putWord(header, fs.readVersion());
    putWord(header, fs.authoringVersion());
    putUid(header, fs.fileStructureId());
    putUid(header, OdPrcUniqueId());
    putWord(header, OdUInt32(fs.uncompressedFiles().size()));
    // Each file is stored as its length and its raw bytes, uncompressed. Pictures in the globals
    // refer to these files by position, so the order must be kept.
    for (const std::vector<OdUInt8>& file : fs.uncompressedFiles())
    {
      if (file.size() > 0x7FFFFFFFu)
        throw OdError(eInvalidInput);
      putWord(header, OdUInt32(file.size()));
      header.insert(header.end(), file.begin(), file.end());
    }
    blocks.push_back(header);
    blocks.push_back(section([&](OdPrcBitWriter& w) { globals(w, fs); }));
    blocks.push_back(section([&](OdPrcBitWriter& w) { tree(w, fs); }));
    // An estimate of the output: five for each coordinate or normal value and three for each
    // index. With 300 of each it is 64 + 5 * 600 + 3 * 300 = 3964. Tessellations of another class
    // are passed over here and rejected in tessellation().
    size_t room = 64;
    for (const OdPrcBaseTessDataPtr& p : fs.fileStructureTessellation().tessellations())
      if (const OdPrc3dTess* t = dynamic_cast<const OdPrc3dTess*>(p.get()))
        room += 5 * (t->coordinates().size() + t->normalCoordinate().size()) + 3 * t->triangulatedIndex().size();
    blocks.push_back(section([&](OdPrcBitWriter& w) { tessellation(w, fs); }, room));
    blocks.push_back(section([&](OdPrcBitWriter& w) { geometry(w, fs); }));
    blocks.push_back(section([&](OdPrcBitWriter& w) { extraGeometry(w, fs); }));
    return blocks;
  }

  // The leading bit tells the reader whether a number or a text follows.
  static void entry(OdPrcBitWriter& w, const OdPrcAttributeEntry& e)
  {
    w.bit(e.isInteger());
    if (e.isInteger())
      w.uint(e.integer());
    else
      w.string(e.title());
  }
  static void attributes(OdPrcBitWriter& w, const OdPrcAttributeData* pData, bool internalVersion)
  {
    // The version attribute is counted along with the data's own: two attributes plus the version
    // give 3. Null data without the version gives 0, which is a complete, empty list.
    const OdUInt32 n = (pData ? pData->attributes().size() : 0) + (internalVersion ? 1 : 0);
    w.uint(n);
    // Spells out one attribute in the same layout as the loop below: title, value count, then the
    // value's title, type and number. A change to either layout must be made in both.
    if (internalVersion)
    {
      w.uint(kTypeAttribute);
      w.bit(false);
      w.string(std::string(kInternalVersionTitle));
      w.uint(1);
      w.bit(false);
      w.string(std::string());
      w.uint(OdPrcContentSingleAttribute::kInteger);
      w.sint(OdInt32(kOdPrcVersion));
    }
    if (!pData)
      return;
    for (const OdPrcAttribute& a : pData->attributes())
    {
      w.uint(kTypeAttribute);
      entry(w, a.titleEntry());
      w.uint(a.values().size());
      for (const OdPrcContentSingleAttribute& v : a.values())
      {
        entry(w, v.attributeEntry());
        w.uint(v.type());
        // The type has already been written, so a null value needs nothing more.
        switch (v.type())
        {
        case OdPrcContentSingleAttribute::kInteger: w.sint(v.integer()); break;
        case OdPrcContentSingleAttribute::kReal: w.dbl(v.real()); break;
        case OdPrcContentSingleAttribute::kTime: w.uint(v.time()); break;
        case OdPrcContentSingleAttribute::kString: w.string(v.getData()); break;
        case OdPrcContentSingleAttribute::kNull: break;
        }
      }
    }
  }
  // Attributes, the name and, for an entity others may name, its identifiers.
  void contentBase(OdPrcBitWriter& w, const OdPrcAttributeData* pData, const OdString& name,
                   const OdPrcIdentifiers* pIds, bool internalVersion = false)
  {
    attributes(w, pData, internalVersion);
    // A name equal to the last one written in this section costs one bit. Entities without a name
    // pass an empty string, which also becomes the last name, so "A", unnamed, "A" writes the text
    // "A" twice.
    const bool same = name == m_state.name;
    w.bit(same);
    if (!same)
    {
      w.string(name);
      m_state.name = name;
    }
    if (!pIds)
      return;
    // A unique identifier of 0 counts as not yet given. Any other value is written back unchanged,
    // so entities keep their identity when a file is read and written again.
    if (pIds->unique)
    {
      w.uint(pIds->cad);
      w.uint(pIds->persistent);
      w.uint(pIds->unique);
      return;
    }
    // The new number goes into the output only, and the entity itself stays unchanged. An item
    // without identifiers that is written for two parts therefore gets two different numbers.
    const OdUInt32 id = m_nextId++;
    w.uint(id);  // in the authoring system
    w.uint(0);   // persistent: none
    w.uint(id);
  }
  // New identifiers follow the largest one the structure's entities hold.
  void firstFreeId(const OdPrcFileStructure& fs)
  {
    // Looks through the kinds of entity that pass identifiers to contentBase. A new kind must be
    // added here as well, or a fresh number could collide with one it holds. Identifiers 4, 0 and
    // 9 make 10 the next free one, and the entity holding 0 then takes a number from there on.
    // With none set, numbering starts at 1.
    OdUInt32 largest = 0;
    auto note = [&](const OdPrcIdentifiers& ids) { largest = std::max(largest, ids.unique); };
    const OdPrcFileStructureGlobals& g = fs.fileStructureGlobals();
    for (const OdPrcMaterial& m : g.materials())
      note(m.identifiers);
    for (const OdPrcTextureDefinition& t : g.textureDefinitions())
      note(t.identifiers);
    for (const OdPrcLinePattern& p : g.linePatterns())
      note(p.identifiers);
    for (const OdPrcCoordinateSystem& c : g.coordinateSystems())
      note(c.identifiers);
    for (OdUInt32 i = 0; i < fs.objectCount(); ++i)
    {
      const OdRxObject* pObject = fs.object(i);
      if (const OdPrcCategory1LineStyle* pStyle = dynamic_cast<const OdPrcCategory1LineStyle*>(pObject))
        note(pStyle->identifiers());
      else if (const OdPrcPartDefinition* pPart = dynamic_cast<const OdPrcPartDefinition*>(pObject))
        note(pPart->identifiers());
      else if (const OdPrcProductOccurrence* pOcc = dynamic_cast<const OdPrcProductOccurrence*>(pObject))
        note(pOcc->identifiers());
      else if (const OdPrcPolyBrepModel* pBody = dynamic_cast<const OdPrcPolyBrepModel*>(pObject))
        note(pBody->representationItemContent().identifiers());
      else if (const OdPrcWireCurve* pCurve = dynamic_cast<const OdPrcWireCurve*>(pObject))
        note(pCurve->representationItemContent().identifiers());
    }
    // Adding one would wrap to 0, the value that contentBase takes for "not given".
    if (largest == 0xFFFFFFFFu)
      throw OdError(eInvalidInput);
    m_nextId = largest + 1;
  }
  void graphics(OdPrcBitWriter& w, const OdPrcFileStructure& fs, const OdPrcGraphics& g)
  {
    const OdUInt32 style = styleIndex(fs, g.lineStyle());
    // Layer, style and behaviour must all match the last graphics written in this section for the
    // one-bit form. The style is compared by its index, the same number that would be written.
    if (g.layerIndex() == m_state.layer && style == m_state.style && g.behaviour() == m_state.behaviour)
    {
      w.bit(true);
      return;
    }
    w.bit(false);
    w.uint(g.layerIndex() + 1);
    w.uint(style + 1);
    // The low byte goes first: a behaviour of 0x0102 is written as 02, then 01.
    w.character(OdUInt8(g.behaviour() & 0xFF));
    w.character(OdUInt8(g.behaviour() >> 8));
    m_state.layer = g.layerIndex();
    m_state.style = style;
    m_state.behaviour = g.behaviour();
  }
  // Sixteen values, column by column, so entry[0][3] is the thirteenth.
  static void matrix(OdPrcBitWriter& w, const OdGeMatrix3d& m)
  {
    w.uint(kTypeGeneralTransformation);
    for (int column = 0; column < 4; ++column)
      for (int row = 0; row < 4; ++row)
        w.dbl(m.entry[row][column]);
  }
  void itemContent(OdPrcBitWriter& w, const OdPrcFileStructure& fs, const OdPrcRepresentationItemContent& c)
  {
    contentBase(w, nullptr, c.name().name(), &c.identifiers());
    graphics(w, fs, c.graphics());
    const OdUInt32 system = c.localCoordinateSystem();
    // The coordinate system is stored as a plain index, so nothing else would notice one past the
    // end of the globals' list. The tessellation is held as a pointer, and placeOf fails if it is
    // not in this structure's list.
    if (system != kOdPrcNoIndex && system >= fs.fileStructureGlobals().coordinateSystems().size())
      throw OdError(eInvalidInput);
    w.uint(system + 1);
    w.uint(c.tessellation().isNull() ? 0 : placeOf(places(&fs).tessellations, c.tessellation().get()) + 1);
  }
  // The markups and views of a part or an occurrence: none.
  static void noMarkups(OdPrcBitWriter& w)
  {
    for (int i = 0; i < 5; ++i)
      w.uint(0);
  }

  // The entities refer to each other by position in these lists, so each index is checked against
  // its list before it is written. The sequence of fields has to stay as it is, since the reader
  // finds them by order alone.
  void globals(OdPrcBitWriter& w, const OdPrcFileStructure& fs)
  {
    const OdPrcFileStructureGlobals& g = fs.fileStructureGlobals();
    const OdUInt32 colors = g.colors().size();
    w.uint(0);  // the schema: empty
    w.uint(kTypeGlobals);
    contentBase(w, nullptr, OdString(), nullptr, true);
    w.uint(0);  // no other structures referenced
    w.dbl(g.tessellationChordHeightRatio());
    w.dbl(g.tessellationAngleDegree());
    w.string(std::string());  // no default font
    w.uint(0);                // no fonts
    w.uint(colors);
    for (const OdPrcRgbColor& c : g.colors())
    {
      w.dbl(c.r);
      w.dbl(c.g);
      w.dbl(c.b);
    }
    w.uint(g.pictures().size());
    for (const OdPrcPicture& p : g.pictures())
    {
      // The image bytes lie in the structure's header block, and the picture gives the one-based
      // position of its file there.
      if (p.uncompressedFile >= fs.uncompressedFiles().size() || p.format > OdPrcPicture::kGreyAlphaBytes)
        throw OdError(eInvalidInput);
      w.uint(kTypePicture);
      contentBase(w, nullptr, OdString(), nullptr);
      w.uint(p.format);
      w.uint(p.uncompressedFile + 1);
      w.uint(p.width);
      w.uint(p.height);
    }
    w.uint(g.textureDefinitions().size());
    for (const OdPrcTextureDefinition& t : g.textureDefinitions())
    {
      if (t.picture >= g.pictures().size())
        throw OdError(eInvalidInput);
      w.uint(kTypeTextureDefinition);
      contentBase(w, nullptr, OdString(), &t.identifiers);
      w.uint(t.picture + 1);
      w.character(kTextureDimension);
      w.sint(kTextureMappingStored);
      w.uint(kTextureMappingDiffuse);
      w.uint(1);
      w.dbl(1.0);  // intensity
      w.uint(1);
      w.character(kTextureComponentsRgb);
      w.sint(kTextureFunctionModulate);
      w.sint(0);       // blending of colours: unknown
      w.sint(0);       // of alphas: unknown
      w.character(0);  // applied as it is: no alpha test
      w.sint(t.wrapS);
      w.sint(t.wrapT);
      w.bit(false);  // no texture transformation
    }
    w.uint(g.materials().size());
    for (const OdPrcMaterial& m : g.materials())
    {
      // Texture applications share the list with plain materials, so both use the same numbering.
      // An application must name a plain material, never another application, which rules out
      // chains and loops. Material 0 with texture definition 1 is written as 1 and 2.
      if (m.isTextureApplication())
      {
        if (m.textureDefinition >= g.textureDefinitions().size() || m.textureMaterial >= g.materials().size() ||
            g.materials()[m.textureMaterial].isTextureApplication())
          throw OdError(eInvalidInput);
        w.uint(kTypeTextureApplication);
        contentBase(w, nullptr, OdString(), &m.identifiers);
        w.uint(m.textureMaterial + 1);
        w.uint(m.textureDefinition + 1);
        w.uint(0);  // no next texture
        w.uint(1);  // the first texture coordinates
        continue;
      }
      w.uint(kTypeMaterial);
      contentBase(w, nullptr, OdString(), &m.identifiers);
      for (OdUInt32 c : {m.ambient, m.diffuse, m.emissive, m.specular})
      {
        if (c != kOdPrcNoIndex && c >= colors)
          throw OdError(eInvalidInput);
        // Colours are addressed by their first component in the flat list of red, green and blue
        // values, counted from one: colour 0 is 1, colour 2 is 7. A material may leave a colour
        // out, which is written as 0.
        w.uint(c == kOdPrcNoIndex ? 0 : 3 * c + 1);
      }
      for (double v : {m.shininess, m.ambientAlpha, m.diffuseAlpha, m.emissiveAlpha, m.specularAlpha})
        w.dbl(v);
    }
    // No patterns are written as one solid pattern.
    OdArray<OdPrcLinePattern> solid;
    // The single default entry makes the list below never empty. Styles are checked against that
    // list and not against the globals' own, so pattern 0 is valid even when the globals hold
    // none.
    solid.resize(1);
    const OdArray<OdPrcLinePattern>& patterns = g.linePatterns().isEmpty() ? solid : g.linePatterns();
    w.uint(patterns.size());
    for (const OdPrcLinePattern& p : patterns)
    {
      w.uint(kTypeLinePattern);
      contentBase(w, nullptr, OdString(), &p.identifiers);
      w.uint(p.lengths.size());
      for (double v : p.lengths)
        w.dbl(v);
      w.dbl(p.phase);
      w.bit(p.realLength);
    }
    // Taken from the places and not from the globals' list, so unlisted styles are written too and
    // the indices given by styleIndex match. The cast below holds because only objects of this
    // class were placed here.
    const std::vector<const OdRxObject*>& styles = places(&fs).styleOrder;
    w.uint(OdUInt32(styles.size()));
    for (const OdRxObject* pStyle : styles)
    {
      const OdPrcCategory1LineStyle& s = static_cast<const OdPrcCategory1LineStyle&>(*pStyle);
      // The style's colour number points into the materials or the colours, depending on
      // isMaterial(). It has no "none" case, unlike the line pattern.
      if (s.color() >= (s.isMaterial() ? g.materials().size() : colors) ||
          (s.linePattern() != kOdPrcNoIndex && s.linePattern() >= patterns.size()))
        throw OdError(eInvalidInput);
      w.uint(kTypeLineStyle);
      contentBase(w, nullptr, OdString(), &s.identifiers());
      w.dbl(s.lineWidth());
      w.bit(false);  // a pattern, not a picture
      w.uint(s.linePattern() + 1);
      w.bit(s.isMaterial());
      // Materials count by entry and colours by component: material 2 is written as 3, colour 2 as
      // 7.
      w.uint((s.isMaterial() ? s.color() : 3 * s.color()) + 1);
      // A transparency of 255 is written as a cleared bit with no value after it.
      w.bit(s.transparency() != 255);
      if (s.transparency() != 255)
        w.character(s.transparency());
      for (int i = 0; i < 3; ++i)
        w.bit(false);  // no additional bytes
    }
    w.uint(0);  // no fill patterns
    w.uint(g.coordinateSystems().size());
    for (const OdPrcCoordinateSystem& c : g.coordinateSystems())
    {
      w.uint(kTypeCoordinateSystem);
      contentBase(w, nullptr, OdString(), &c.identifiers);
      // Default graphics still go through graphics(), because they become the state that the next
      // entity is compared with.
      graphics(w, fs, OdPrcGraphics());
      w.uint(0);
      w.uint(0);
      matrix(w, c.axes);
      w.uint(0);  // no user data
    }
  }

  // Writes the parts with their items inside them, then the occurrences, then the internal data.
  // Both lists follow the order in Places, which is what makes the indices from placeOf point to
  // the right entries.
  void tree(OdPrcBitWriter& w, const OdPrcFileStructure& fs)
  {
    const Places& own = places(&fs);
    const OdPrcFileStructureTree& t = fs.fileStructureTree();
    w.uint(kTypeTree);
    contentBase(w, nullptr, OdString(), nullptr);
    w.uint(OdUInt32(own.partOrder.size()));
    for (const OdRxObject* pPart : own.partOrder)
    {
      const OdPrcPartDefinition& part = static_cast<const OdPrcPartDefinition&>(*pPart);
      w.uint(kTypePartDefinition);
      contentBase(w, nullptr, part.name().name(), &part.identifiers());
      graphics(w, fs, part.graphics());
      const OdGeExtents3d& box = part.boundingBox().box();
      for (double v : {box.minPoint().x, box.minPoint().y, box.minPoint().z, box.maxPoint().x, box.maxPoint().y,
                       box.maxPoint().z})
        w.dbl(v);
      w.uint(part.representationItem().size());
      for (const OdPrcObjectId& item : part.representationItem())
        representationItem(w, fs, item);
      noMarkups(w);
      w.uint(0);  // no user data
    }
    w.uint(OdUInt32(own.occurrenceOrder.size()));
    for (const OdRxObject* pOcc : own.occurrenceOrder)
    {
      const OdPrcProductOccurrence& occ = static_cast<const OdPrcProductOccurrence&>(*pOcc);
      const OdPrcReferencesOfProductOccurrence& refs = occ.referencesOfProductOccurrence();
      w.uint(kTypeProductOccurrence);
      contentBase(w, &occ.attributeData(), occ.name().name(), &occ.identifiers());
      graphics(w, fs, occ.graphics());
      // The part has to be in this structure, as only its index is written. Place 0 becomes 1, and
      // 0 means the occurrence has no part.
      const OdPrcObjectId& part = refs.getCorrespondingPartDefinition();
      w.uint(part.isNull() ? 0 : placeOf(own.parts, open(fs, part, OdPrcPartDefinition::desc())) + 1);
      // A prototype may lie in another structure of the file. Its index counts within that
      // structure's occurrences, so a cleared bit and that structure's identifier follow to tell
      // the reader where to look.
      const OdPrcObjectId& proto = refs.getPrototype();
      if (proto.isNull())
        w.uint(0);
      else
      {
        const OdPrcFileStructure* pOther = proto.fileStructure();
        w.uint(placeOf(places(pOther).occurrences, open(*pOther, proto, OdPrcProductOccurrence::desc())) + 1);
        w.bit(pOther == &fs);
        if (pOther != &fs)
          w.uid(pOther->fileStructureId());
      }
      w.uint(0);  // no external data
      w.uint(refs.getSonProductOccurrences().size());
      // Sons are written as plain zero-based places, without the added one: the count before them
      // already says how many there are, so no value is needed for "none".
      for (const OdPrcObjectId& son : refs.getSonProductOccurrences())
        w.uint(placeOf(own.occurrences, open(fs, son, OdPrcProductOccurrence::desc())));
      w.character(0);  // product behaviour
      w.bit(occ.unitInformation().unitFromCADFile());
      w.dbl(occ.unitInformation().unit());
      w.character(0);  // product information flags
      w.sint(kLoaded);
      w.bit(occ.hasLocation());
      if (occ.hasLocation())
        matrix(w, occ.location());
      w.uint(0);  // no references
      noMarkups(w);
      w.bit(false);  // no entity filter
      w.uint(0);     // no display filters
      w.uint(0);     // no scene display parameters
      w.uint(0);     // no user data
    }
    w.uint(kTypeInternalData);
    contentBase(w, nullptr, OdString(), nullptr);
    // By now the globals, parts and occurrences have taken their new identifiers, and the sections
    // still to come pass none to contentBase, so this number is final. A larger stored value is
    // kept: 12 here against a stored 20 gives 20.
    w.uint(std::max(m_nextId, t.internalData().nextAvailableIndex()));
    const OdPrcObjectId& root = t.internalData().getRootProductOccurrence();
    w.uint(root.isNull() ? 0 : placeOf(own.occurrences, open(fs, root, OdPrcProductOccurrence::desc())) + 1);
  }

  void representationItem(OdPrcBitWriter& w, const OdPrcFileStructure& fs, const OdPrcObjectId& item)
  {
    // Opened as any class, since the kind decides what is written. The casts below sort out the
    // two kinds known here, and others throw.
    const OdRxObject* pItem = open(fs, item, OdRxObject::desc());
    if (const OdPrcPolyBrepModel* pBody = dynamic_cast<const OdPrcPolyBrepModel*>(pItem))
    {
      w.uint(kTypePolyBrepModel);
      itemContent(w, fs, pBody->representationItemContent());
      w.bit(pBody->isClosed());
    }
    else if (const OdPrcWireCurve* pCurve = dynamic_cast<const OdPrcWireCurve*>(pItem))
    {
      w.uint(kTypeWireCurve);
      itemContent(w, fs, pCurve->representationItemContent());
      w.bit(pCurve->hasWireBody());
      if (pCurve->hasWireBody())
      {
        const OdArray<OdPrcTopoContext>& contexts = fs.fileStructureGeometry().topologicalContexts();
        // The context is checked first, as its body list is read in the second test. Both indices
        // match because geometry() writes contexts and bodies in this same order: context 0, body
        // 3 becomes 1 and 4.
        if (pCurve->contextIndex() >= contexts.size() ||
            pCurve->bodyIndex() >= contexts[pCurve->contextIndex()].bodies.size())
          throw OdError(eInvalidInput);
        w.uint(pCurve->contextIndex() + 1);
        w.uint(pCurve->bodyIndex() + 1);
      }
    }
    else
      throw OdError(eInvalidInput);
    w.uint(0);  // no user data
  }

  // The contexts and their wire bodies: each body one wire edge, each edge
  // one 3D polyline, none of them named or placed, none stored before.
  void geometry(OdPrcBitWriter& w, const OdPrcFileStructure& fs)
  {
    // Contexts and bodies go out in list order without filtering, since wire curves refer to them
    // by position. Optional values such as the thickness, the scale and the trim each follow a bit
    // that says whether they are there.
    const OdArray<OdPrcTopoContext>& contexts = fs.fileStructureGeometry().topologicalContexts();
    w.uint(kTypeGeometry);
    contentBase(w, nullptr, OdString(), nullptr);
    w.uint(contexts.size());
    for (const OdPrcTopoContext& c : contexts)
    {
      w.uint(kTypeTopoContext);
      contentBase(w, nullptr, OdString(), nullptr);
      w.character(c.behaviour);
      w.dbl(c.granularity);
      w.dbl(c.tolerance);
      w.bit(c.hasSmallestThickness);
      if (c.hasSmallestThickness)
        w.dbl(c.smallestThickness);
      w.bit(c.hasScale);
      if (c.hasScale)
        w.dbl(c.scale);
      w.uint(c.bodies.size());
      for (const OdPrcSingleWireBody& body : c.bodies)
      {
        w.uint(kTypeSingleWireBody);
        w.bit(false);  // no name or identifier
        w.character(body.behaviour);
        w.bit(false);  // the edge itself, not a reference
        w.uint(kTypeWireEdge);
        w.bit(false);
        w.bit(false);  // the curve itself
        const OdPrcPolyLine3d& line = body.curve;
        w.uint(kTypePolyLine);
        w.bit(false);
        w.uint(line.extendInfo);
        w.bit(true);   // in 3D
        w.bit(false);  // no transformation
        for (double v : {line.start, line.end, line.coeffA, line.coeffB})
          w.dbl(v);
        w.uint(line.points.size());
        for (const OdGePoint3d& p : line.points)
        {
          w.dbl(p.x);
          w.dbl(p.y);
          w.dbl(p.z);
        }
        w.bit(body.hasTrim);
        if (body.hasTrim)
        {
          w.dbl(body.trimStart);
          w.dbl(body.trimEnd);
        }
      }
    }
  }

  // Per context the kinds of its bodies; no face graphics.
  void extraGeometry(OdPrcBitWriter& w, const OdPrcFileStructure& fs)
  {
    const OdArray<OdPrcTopoContext>& contexts = fs.fileStructureGeometry().topologicalContexts();
    w.uint(kTypeExtraGeometry);
    contentBase(w, nullptr, OdString(), nullptr);
    w.uint(contexts.size());
    for (const OdPrcTopoContext& c : contexts)
    {
      // Must agree with geometry() in the number and order of contexts and bodies. A context with
      // two bodies gives 2, the wire body type twice, then 0.
      w.uint(c.bodies.size());
      for (OdUInt32 i = 0; i < c.bodies.size(); ++i)
        w.uint(kTypeSingleWireBody);
      w.uint(0);
    }
  }

  void tessellation(OdPrcBitWriter& w, const OdPrcFileStructure& fs)
  {
    const OdArray<OdPrcBaseTessDataPtr>& list = fs.fileStructureTessellation().tessellations();
    w.uint(kTypeTessellation);
    contentBase(w, nullptr, OdString(), nullptr);
    w.uint(list.size());
    for (const OdPrcBaseTessDataPtr& p : list)
    {
      // The cast gives null for a null entry as well as for another class, so both are rejected
      // here. Skipping them instead would shift the positions that itemContent has written for the
      // later entries.
      const OdPrc3dTess* t = dynamic_cast<const OdPrc3dTess*>(p.get());
      if (!t)
        throw OdError(eNotApplicable);
      w.uint(kTypeTess3d);
      w.bit(t->isCalculated());
      w.uint(t->coordinates().size());
      // The count is of single numbers, not of points. The pointer v is set again for the normals
      // and the texture coordinates below.
      const double* v = t->coordinates().getPtr();
      for (OdUInt32 i = 0, n = t->coordinates().size(); i < n; ++i)
        w.dbl(v[i]);
      w.bit(t->hasFaces());
      w.bit(t->hasLoops());
      // The crease angle is written only when normals are to be recalculated, and this bit tells
      // the reader to expect it.
      w.bit(t->mustRecalculateNormals());
      if (t->mustRecalculateNormals())
      {
        w.character(0);  // recalculation flags: none defined
        w.dbl(t->creaseAngle());
      }
      w.uint(t->normalCoordinate().size());
      v = t->normalCoordinate().getPtr();
      for (OdUInt32 i = 0, n = t->normalCoordinate().size(); i < n; ++i)
        w.dbl(v[i]);
      w.uint(0);  // no wire indices
      w.uint(t->triangulatedIndex().size());
      const OdUInt32* idx = t->triangulatedIndex().getPtr();
      for (OdUInt32 i = 0, n = t->triangulatedIndex().size(); i < n; ++i)
        w.uint(idx[i]);
      w.uint(t->faceTessellation().size());
      for (const OdPrcTessFace& f : t->faceTessellation())
      {
        w.uint(kTypeTessFace);
        w.uint(f.lineAttributes().size());
        // A null id is allowed and is written as 0, for no style.
        for (const OdPrcObjectId& id : f.lineAttributes())
          w.uint(styleIndex(fs, id) + 1);
        w.uint(0);  // wire start
        w.uint(0);  // no wire sizes
        w.uint(f.usedEntitiesFlag());
        w.uint(f.startTriangulated());
        w.uint(f.sizesTriangulated().size());
        for (OdUInt32 s : f.sizesTriangulated())
          w.uint(s);
        w.uint(f.textureCoordinateIndexes());
        w.bit(false);  // no vertex colours
        // Present only when the face has styles. The reader knows this from the style count above,
        // so no extra bit is written.
        if (!f.lineAttributes().isEmpty())
          w.uint(f.behaviour());
      }
      w.uint(t->textureCoordinate().size());
      v = t->textureCoordinate().getPtr();
      for (OdUInt32 i = 0, n = t->textureCoordinate().size(); i < n; ++i)
        w.dbl(v[i]);
    }
  }

  std::vector<OdUInt8> modelFile()
  {
    // Goes through section() like the structures' parts, with its own state. It passes no
    // identifiers to contentBase, so the m_nextId left by the last structure does not matter.
    return section([&](OdPrcBitWriter& w) {
      w.uint(0);  // the schema: empty
      w.uint(kTypeModelFile);
      contentBase(w, nullptr, m_file.modelFileData().name().name(), nullptr, true);
      w.bit(m_file.modelFileData().unit().unitFromCADFile());
      w.dbl(m_file.modelFileData().unit().unit());
      w.uint(m_file.modelFileData().startRootOccurrences().size());
      for (const OdPrcObjectId& id : m_file.modelFileData().startRootOccurrences())
      {
        // The structure is needed both to find the list of places and to check that the occurrence
        // belongs to it. A root is written as that structure's identifier and a one-based place.
        const OdPrcFileStructure* pFs = id.fileStructure();
        if (!pFs)
          throw OdError(eInvalidInput);
        const OdUInt32 place = placeOf(places(pFs).occurrences, open(*pFs, id, OdPrcProductOccurrence::desc()));
        w.uid(pFs->fileStructureId());
        w.uint(place + 1);
        w.bit(true);  // shown
      }
      w.uint(0);  // the structure of the model file's own entities
    });
  }

  // Both are references, so the file and the settings must outlive the writer and the file must
  // not change in between: the places hold addresses of its objects.
  const OdPrcFile& m_file;
  const OdPrcFileSettings& m_settings;
  // Filled by the constructor and only read afterwards.
  std::unordered_map<const OdPrcFileStructure*, Places> m_places;
  // The last name and graphics written, reset by section() at the start of each section.
  SectionState m_state;
  // Next identifier to hand out within the current structure, set again by firstFreeId for each
  // one.
  OdUInt32 m_nextId = 1;
};

} // namespace

// The whole file is built in memory before the stream is touched, so an error thrown while
// checking or compressing leaves the stream as it was. The cast of the size loses nothing, because
// write() has already refused anything beyond 32 bits.
void OdPrcFile::writeFile(OdStreamBuf* pStream, const OdPrcFileSettings& settings) const
{
  if (!pStream)
    throw OdError(eNullObjectPointer);
  Writer writer(*this, settings);
  const std::vector<OdUInt8> bytes = writer.write();
  pStream->putBytes(bytes.data(), OdUInt32(bytes.size()));
}
