// The PRC file as bytes. The header and each file structure's header are
// plain little-endian words; every other section (globals, tree,
// tessellation, geometry, extra geometry of each structure, then the model
// file) is a bit stream compressed with zlib. In the bit stream a boolean is
// one bit, an unsigned integer is its bytes from the lowest, each after a 1
// bit, closed by a 0 bit, a string is a not-null bit, its length and its
// UTF-8 bytes, a double its 64 bits and a float its 32 bits.
#include "OdPrcFile.h"

#include "OdError.h"
#include <QString>
#include <QByteArray>

#include <zlib.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Entity types of the format.
enum : OdUInt32
{
  kTypeTess3d = 171,
  kTypeTessFace = 173,
  kTypePolyBrepModel = 237,
  kTypeModelFile = 301,
  kTypeGlobals = 303,
  kTypeTree = 304,
  kTypeTessellation = 305,
  kTypeGeometry = 306,
  kTypeExtraGeometry = 307,
  kTypeProductOccurrence = 310,
  kTypePartDefinition = 311,
  kTypeLineStyle = 701
};

// The sections of one structure after its header.
const OdUInt32 kStructureOffsets = 6;
// No section inflates beyond this.
const size_t kMaxSection = size_t(1) << 30;

// Packs values into bytes with the highest bit first. Bits that do not yet fill a byte wait in
// m_acc, so a section is complete only after finish(). BitReader mirrors each method here, and the
// two must change together.
class BitWriter
{
public:
  void bits(OdUInt32 value, int count)
  {
    // The low m_count bits of m_acc are pending; older bits above them are shifted out in time and
    // dropped by the cast to a byte. Writing 101 and then eight 1 bits makes 0x5FF with 11 bits
    // pending: 0xBF goes out and three 1 bits stay. At most 7 bits wait between calls, so a 32-bit
    // value fits easily.
    m_acc = (m_acc << count) | (OdUInt64(value) & ((OdUInt64(1) << count) - 1));
    m_count += count;
    while (m_count >= 8)
    {
      m_count -= 8;
      m_bytes.push_back(OdUInt8(m_acc >> m_count));
    }
  }
  void boolean(bool b) { bits(b ? 1 : 0, 1); }
  // Zero takes a single 0 bit. 300 is 0x012C, so it goes out as 1 and 0x2C, 1 and 0x01, then 0: 19
  // bits in all.
  void uint(OdUInt32 v)
  {
    while (v)
    {
      // 0x100 puts the leading 1 bit and the byte into one nine-bit write.
      bits(0x100 | (v & 0xFF), 9);
      v >>= 8;
    }
    bits(0, 1);
  }
  void dbl(double d)
  {
    // Copying the bits into an integer and writing its upper half first makes the stream
    // independent of the machine's byte order.
    OdUInt64 v;
    std::memcpy(&v, &d, 8);
    bits(OdUInt32(v >> 32), 32);
    bits(OdUInt32(v), 32);
  }
  void flt(float f)
  {
    OdUInt32 v;
    std::memcpy(&v, &f, 4);
    bits(v, 32);
  }
  void string(const OdString& s)
  {
    const QByteArray utf8 = s.toQString().toUtf8();
    // An empty string is written as a null one, a single 0 bit, so the reader cannot tell the two
    // apart.
    boolean(!utf8.isEmpty());
    if (utf8.isEmpty())
      return;
    // The length counts UTF-8 bytes, not characters, which is what the reader needs to size its
    // buffer.
    uint(OdUInt32(utf8.size()));
    for (char c : utf8)
      bits(OdUInt8(c), 8);
  }
  void reserve(size_t bytes) { m_bytes.reserve(bytes); }
  // Fills the last byte with 0 bits and hands out the writer's own buffer, so the BitWriter must
  // outlive the use of the result. With 3 bits pending, 5 zero bits are added.
  std::vector<OdUInt8>& finish()
  {
    if (m_count)
      bits(0, 8 - m_count);
    return m_bytes;
  }

private:
  std::vector<OdUInt8> m_bytes;
  OdUInt64 m_acc = 0;
  int m_count = 0;
};

// Thrown by the reading code and turned into the caller's error text in OdPrcFile::readFile. It
// holds a plain pointer, so it must be given text that outlives the throw, such as a string
// literal.
struct ReadError
{
  const char* what;
};

// Takes values out of an inflated section in the order BitWriter put them in. It keeps a reference
// to the bytes, so the vector must live as long as the reader. Running past the end throws
// ReadError instead of returning a value.
class BitReader
{
public:
  BitReader(const std::vector<OdUInt8>& bytes) : m_bytes(bytes), m_total(OdUInt64(bytes.size()) * 8) {}

  OdUInt32 bits(int count)
  {
    // Checked before the loop, so the byte access below stays inside the vector and m_pos never
    // passes m_total, which the subtraction in count() relies on.
    if (m_pos + OdUInt64(count) > m_total)
      throw ReadError{"a section ends inside a value"};
    OdUInt32 v = 0;
    // The upper part of m_pos picks the byte and its low three bits pick the bit, from the highest
    // down: position 10 is byte 1, shifted right by 5.
    for (int i = 0; i < count; ++i, ++m_pos)
      v = (v << 1) | ((m_bytes[size_t(m_pos >> 3)] >> (7 - (m_pos & 7))) & 1);
    return v;
  }
  bool boolean() { return bits(1) != 0; }
  OdUInt32 uint()
  {
    OdUInt64 v = 0;
    for (int shift = 0; boolean(); shift += 8)
    {
      // Four bytes fill 32 bits. A fifth 1 bit arrives with shift at 32 and is refused, since its
      // byte would not fit the result.
      if (shift > 24)
        throw ReadError{"an integer is too long"};
      v |= OdUInt64(bits(8)) << shift;
    }
    return OdUInt32(v);
  }
  // A count of items of at least minBits bits each that the section still holds.
  OdUInt32 count(OdUInt32 minBits)
  {
    const OdUInt32 n = uint();
    // Stops a damaged count before anything is allocated or looped over for it. With 100 bits
    // left, a count of 1 at 192 bits an item already fails. minBits must be no more than the
    // smallest encoding of an item, or valid files would be refused.
    if (OdUInt64(n) * minBits > m_total - m_pos)
      throw ReadError{"a count is larger than what the section holds"};
    return n;
  }
  double dbl()
  {
    // The declarators of one declaration are evaluated in order, so the upper half is read first,
    // as dbl() in BitWriter wrote it.
    const OdUInt64 hi = bits(32), lo = bits(32);
    const OdUInt64 v = (hi << 32) | lo;
    double d;
    std::memcpy(&d, &v, 8);
    return d;
  }
  float flt()
  {
    const OdUInt32 v = bits(32);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  }
  OdString string()
  {
    if (!boolean())
      return OdString();
    // At 8 bits a character byte, the length is held to what is left in the section before the
    // buffer is sized.
    const OdUInt32 n = count(8);
    QByteArray utf8;
    utf8.resize(int(n));
    for (OdUInt32 i = 0; i < n; ++i)
      utf8[int(i)] = char(bits(8));
    return OdString::fromQString(QString::fromUtf8(utf8));
  }
  // Consumes the type as well as checking it, so the next read starts at the entity's first field.
  void expect(OdUInt32 type)
  {
    if (uint() != type)
      throw ReadError{"an entity of an unexpected type"};
  }

private:
  const std::vector<OdUInt8>& m_bytes;
  OdUInt64 m_pos = 0;
  OdUInt64 m_total;
};

// Lowest byte first, whatever the machine's order: 0x01020304 becomes 04 03 02 01.
// ByteReader::word() is its inverse.
void putWord(std::vector<OdUInt8>& out, OdUInt32 v)
{
  for (int i = 0; i < 4; ++i)
    out.push_back(OdUInt8(v >> (8 * i)));
}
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

std::vector<OdUInt8> compress(std::vector<OdUInt8>& raw, int level)
{
  // compressBound gives the largest size the result can have, so one call is enough. compress2
  // then sets size to the length used, and the buffer is cut down to it.
  uLongf size = compressBound(uLong(raw.size()));
  std::vector<OdUInt8> out(size);
  if (compress2(out.data(), &size, raw.data(), uLong(raw.size()), level) != Z_OK)
    throw OdError(eOutOfMemory);
  out.resize(size);
  return out;
}

// Writing ---------------------------------------------------------------------------------

class Writer
{
public:
  // Refuses null structures once here, so the methods below dereference the list's entries without
  // checking. The file and the settings are held by reference and must outlive the writer.
  Writer(const OdPrcFile& file, const OdPrcFileSettings& settings) : m_file(file), m_settings(settings)
  {
    for (const OdPrcFileStructurePtr& p : file.fileStructures())
      if (p.isNull())
        throw OdError(eNullObjectPointer);
  }

  // Builds all the blocks before the header, because the header holds the offset of each block and
  // so needs their compressed sizes. The blocks are then appended in the order in which their
  // offsets were given out.
  std::vector<OdUInt8> write()
  {
    const OdPrcFileStructurePtrArray& structures = m_file.fileStructures();
    std::vector<std::vector<std::vector<OdUInt8>>> blocks;
    for (const OdPrcFileStructurePtr& p : structures)
      blocks.push_back(structureBlocks(*p));
    std::vector<OdUInt8> model = modelFile();

    // The fixed part is the magic, two versions, two ids, the structure count and three closing
    // words, 59 bytes; each structure adds 48. With one structure the header is 107 bytes and the
    // first block starts at 107. Any field added below must be counted here too.
    const size_t headerSize = 3 + 8 + 32 + 4 + structures.size() * (16 + 4 + 4 + 4 * kStructureOffsets) + 12;
    std::vector<OdUInt8> out;
    putMagic(out);
    putWord(out, m_file.readVersion());
    putWord(out, m_file.authoringVersion());
    putUid(out, m_file.fileStructureId());
    putUid(out, OdPrcUniqueId());
    putWord(out, OdUInt32(structures.size()));
    size_t offset = headerSize;
    for (size_t s = 0; s < structures.size(); ++s)
    {
      // The id each structure holds now, whatever it held when it was listed.
      putUid(out, structures[s]->fileStructureId());
      // The reader steps over this word, but it is part of the 48 bytes counted for each
      // structure.
      putWord(out, 0);
      putWord(out, kStructureOffsets);
      for (const std::vector<OdUInt8>& block : blocks[s])
      {
        putWord(out, OdUInt32(offset));
        offset += block.size();
      }
    }
    // The model file's start and end. The end is stored because no later block follows whose start
    // would show it.
    putWord(out, OdUInt32(offset));
    putWord(out, OdUInt32(offset + model.size()));
    putWord(out, 0);
    // The first test catches a header that no longer matches headerSize, for instance when
    // structureBlocks() returns other than kStructureOffsets blocks. The second refuses a file
    // whose offsets do not fit in 32 bits; the words put above may have been cut short by then,
    // but they are not returned.
    if (out.size() != headerSize || offset + model.size() > 0xFFFFFFFFu)
      throw OdError(eInvalidInput);
    out.reserve(offset + model.size());
    for (const auto& structureBlocks : blocks)
      for (const std::vector<OdUInt8>& block : structureBlocks)
        out.insert(out.end(), block.begin(), block.end());
    out.insert(out.end(), model.begin(), model.end());
    return out;
  }

private:
  // Returns the blocks in the order the reader expects by position: header, globals, tree,
  // tessellation, geometry, extra geometry. The first is left uncompressed. Their number must
  // equal kStructureOffsets.
  std::vector<std::vector<OdUInt8>> structureBlocks(const OdPrcFileStructure& fs)
  {
    std::vector<std::vector<OdUInt8>> blocks;
    std::vector<OdUInt8> header;
    putMagic(header);
    putWord(header, fs.readVersion());
    putWord(header, fs.authoringVersion());
    putUid(header, fs.fileStructureId());
    putUid(header, OdPrcUniqueId());
    putWord(header, 0);
    blocks.push_back(header);
    {
      BitWriter w;
      globals(w, fs);
      blocks.push_back(compress(w.finish(), m_settings.compressionLevel));
    }
    {
      BitWriter w;
      tree(w, fs);
      blocks.push_back(compress(w.finish(), m_settings.compressionLevel));
    }
    {
      BitWriter w;
      tessellation(w, fs);
      blocks.push_back(compress(w.finish(), m_settings.compressionLevel));
    }
    // These two sections carry just their type and a zero. The reader accepts no other value after
    // the type.
    for (OdUInt32 type : {kTypeGeometry, kTypeExtraGeometry})
    {
      BitWriter w;
      w.uint(type);
      w.uint(0);
      blocks.push_back(compress(w.finish(), m_settings.compressionLevel));
    }
    return blocks;
  }

  // An object of this structure, of the type wanted.
  static OdUInt32 local(const OdPrcFileStructure& fs, const OdPrcObjectId& id, OdRxClass* pClass)
  {
    // An index alone is written, with no structure id, so an object of another structure would
    // silently become a different object when read. That is why it is refused here.
    if (id.fileStructure() != &fs || !id.openObject() || !id.openObject()->isKindOf(pClass))
      throw OdError(eInvalidInput);
    return id.index();
  }
  // An occurrence of this or of another structure of the file.
  void reference(BitWriter& w, const OdPrcFileStructure& fs, const OdPrcObjectId& id)
  {
    // Writes a flag, the other structure's id when the flag is set, and then the index.
    // Reader::occurrence() takes them back in this order.
    OdRxObject* pObject = id.openObject();
    if (!pObject || !pObject->isKindOf(OdPrcProductOccurrence::desc()))
      throw OdError(eInvalidInput);
    const bool other = id.fileStructure() != &fs;
    w.boolean(other);
    if (other)
    {
      // An id outside this file's list could not be resolved by the reader, so the occurrence's
      // structure must be one of those being written.
      bool listed = false;
      for (const OdPrcFileStructurePtr& p : m_file.fileStructures())
        listed = listed || p.get() == id.fileStructure();
      if (!listed)
        throw OdError(eInvalidInput);
      const OdPrcUniqueId& uid = id.fileStructure()->fileStructureId();
      for (OdUInt32 word : {uid.id0, uid.id1, uid.id2, uid.id3})
        w.bits(word, 32);
    }
    w.uint(id.index());
  }

  // The field order here is the one Reader::globals() follows. Styles are written as indices of
  // objects that the tree section holds, so the reader must have the tree before it takes this
  // section.
  void globals(BitWriter& w, const OdPrcFileStructure& fs)
  {
    const OdPrcFileStructureGlobals& g = fs.fileStructureGlobals();
    w.uint(kTypeGlobals);
    w.dbl(g.tessellationChordHeightRatio());
    w.dbl(g.tessellationAngleDegree());
    w.uint(g.colors().size());
    for (const OdPrcRgbColor& c : g.colors())
    {
      w.dbl(c.r);
      w.dbl(c.g);
      w.dbl(c.b);
    }
    w.uint(g.category1LineStyles().size());
    for (const OdPrcObjectId& id : g.category1LineStyles())
      w.uint(local(fs, id, OdPrcCategory1LineStyle::desc()));
  }

  // Writes every object of the structure in index order, so that an object's place in the section
  // is its index when read back. Skipping or reordering objects would shift all the references to
  // them.
  void tree(BitWriter& w, const OdPrcFileStructure& fs)
  {
    w.uint(kTypeTree);
    w.uint(fs.objectCount());
    const OdArray<OdPrcBaseTessDataPtr>& tessellations = fs.fileStructureTessellation().tessellations();
    for (OdUInt32 i = 0; i < fs.objectCount(); ++i)
    {
      OdRxObject* pObject = fs.object(i);
      // The casts choose the type written. An object of none of the four classes ends in the last
      // branch and fails the whole write, because leaving it out would renumber those after it.
      if (OdPrcProductOccurrence* pOcc = dynamic_cast<OdPrcProductOccurrence*>(pObject))
      {
        w.uint(kTypeProductOccurrence);
        w.string(pOcc->name().name());
        w.uint(pOcc->attributeData().attributes().size());
        for (const OdPrcAttribute& a : pOcc->attributeData().attributes())
        {
          w.string(a.title());
          w.uint(a.values().size());
          for (const OdPrcContentSingleAttribute& v : a.values())
          {
            w.string(v.attributeEntry().title());
            w.string(v.getData());
          }
        }
        const OdPrcReferencesOfProductOccurrence& refs = pOcc->referencesOfProductOccurrence();
        // Optional references are preceded by a flag, and the reader takes an index only when the
        // flag is 1.
        w.boolean(!refs.getPrototype().isNull());
        if (!refs.getPrototype().isNull())
          reference(w, fs, refs.getPrototype());
        w.uint(refs.getSonProductOccurrences().size());
        for (const OdPrcObjectId& son : refs.getSonProductOccurrences())
          reference(w, fs, son);
        w.boolean(!refs.getCorrespondingPartDefinition().isNull());
        if (!refs.getCorrespondingPartDefinition().isNull())
          w.uint(local(fs, refs.getCorrespondingPartDefinition(), OdPrcPartDefinition::desc()));
      }
      else if (OdPrcPartDefinition* pPart = dynamic_cast<OdPrcPartDefinition*>(pObject))
      {
        w.uint(kTypePartDefinition);
        w.string(pPart->name().name());
        const OdGeExtents3d& box = pPart->boundingBox().box();
        for (double v : {box.minPoint().x, box.minPoint().y, box.minPoint().z, box.maxPoint().x, box.maxPoint().y,
                         box.maxPoint().z})
          w.dbl(v);
        w.uint(pPart->representationItem().size());
        for (const OdPrcObjectId& id : pPart->representationItem())
          w.uint(local(fs, id, OdPrcPolyBrepModel::desc()));
      }
      else if (OdPrcPolyBrepModel* pBody = dynamic_cast<OdPrcPolyBrepModel*>(pObject))
      {
        w.uint(kTypePolyBrepModel);
        w.string(pBody->representationItemContent().name().name());
        const OdPrcBaseTessDataPtr& tess = pBody->representationItemContent().tessellation();
        w.boolean(!tess.isNull());
        if (!tess.isNull())
        {
          // The tessellation is found by identity, not by equal content, and written as its place
          // in the list. Two bodies that share one tessellation write the same index and share it
          // again after reading. One that is missing from the list is an error.
          OdUInt32 index = 0;
          while (index < tessellations.size() && tessellations[index].get() != tess.get())
            ++index;
          if (index == tessellations.size())
            throw OdError(eInvalidInput);
          w.uint(index);
        }
      }
      else if (OdPrcCategory1LineStyle* pStyle = dynamic_cast<OdPrcCategory1LineStyle*>(pObject))
      {
        // With three colours, indices 0 to 2 pass. Reader::globals() makes the same test, so a
        // style that failed it would give a file that cannot be read back.
        if (pStyle->color() >= fs.fileStructureGlobals().colors().size())
          throw OdError(eInvalidInput);
        w.uint(kTypeLineStyle);
        w.uint(pStyle->color());
        w.bits(pStyle->transparency(), 8);
        w.dbl(pStyle->lineWidth());
      }
      else
        throw OdError(eNotApplicable);
    }
    // The structure's own lists follow the objects. The root occurrence is written through
    // local(), so it must belong to this structure.
    const OdPrcFileStructureTree& t = fs.fileStructureTree();
    w.uint(t.partDefinition().size());
    for (const OdPrcObjectId& id : t.partDefinition())
      w.uint(local(fs, id, OdPrcPartDefinition::desc()));
    w.uint(t.productOccurrence().size());
    for (const OdPrcObjectId& id : t.productOccurrence())
      w.uint(local(fs, id, OdPrcProductOccurrence::desc()));
    const OdPrcObjectId& root = t.internalData().getRootProductOccurrence();
    w.boolean(!root.isNull());
    if (!root.isNull())
      w.uint(local(fs, root, OdPrcProductOccurrence::desc()));
  }

  void tessellation(BitWriter& w, const OdPrcFileStructure& fs)
  {
    const OdArray<OdPrcBaseTessDataPtr>& list = fs.fileStructureTessellation().tessellations();
    // Only an estimate to avoid repeated growth: four bytes for each float and three for each
    // index. Being too low costs a reallocation, nothing else.
    size_t room = 64;
    for (const OdPrcBaseTessDataPtr& p : list)
      if (const OdPrc3dTess* t = dynamic_cast<const OdPrc3dTess*>(p.get()))
        room += 4 * (t->coordinates().size() + t->normalCoordinate().size()) + 3 * t->triangulatedIndex().size();
    w.reserve(room);
    w.uint(kTypeTessellation);
    w.uint(list.size());
    for (const OdPrcBaseTessDataPtr& p : list)
    {
      // Other kinds of tessellation data, and null entries, are refused rather than skipped, since
      // bodies name tessellations by place.
      const OdPrc3dTess* t = dynamic_cast<const OdPrc3dTess*>(p.get());
      if (!t)
        throw OdError(eNotApplicable);
      w.uint(kTypeTess3d);
      w.boolean(t->isCalculated());
      w.boolean(t->hasFaces());
      w.boolean(t->hasLoops());
      w.boolean(t->mustRecalculateNormals());
      // Coordinates first, then normals, each with its count of floats, not of points: four points
      // give 12.
      for (const OdPrcFloatArray* values : {&t->coordinates(), &t->normalCoordinate()})
      {
        w.uint(values->size());
        const float* v = values->getPtr();
        for (OdUInt32 i = 0, n = values->size(); i < n; ++i)
          w.flt(v[i]);
      }
      w.uint(t->triangulatedIndex().size());
      const OdUInt32* idx = t->triangulatedIndex().getPtr();
      for (OdUInt32 i = 0, n = t->triangulatedIndex().size(); i < n; ++i)
        w.uint(idx[i]);
      w.uint(t->faceTessellation().size());
      for (const OdPrcTessFace& f : t->faceTessellation())
      {
        w.uint(kTypeTessFace);
        w.uint(f.startTriangulated());
        w.uint(f.behaviour());
        w.uint(f.sizesTriangulated().size());
        for (OdUInt32 s : f.sizesTriangulated())
          w.uint(s);
        w.uint(f.usedEntitiesFlag());
        // Line styles are written as object indices, although the reader meets this section before
        // it has any objects. It keeps them aside in m_faceLines until the tree is read.
        w.uint(f.lineAttributes().size());
        for (const OdPrcObjectId& id : f.lineAttributes())
          w.uint(local(fs, id, OdPrcCategory1LineStyle::desc()));
      }
    }
  }

  // Each root occurrence is written as its structure's four id words and its index. There is no
  // flag for the same structure as in reference(), because the model file belongs to none.
  std::vector<OdUInt8> modelFile()
  {
    BitWriter w;
    w.uint(kTypeModelFile);
    w.string(OdString());
    w.boolean(m_file.modelFileData().unit().unitFromCADFile());
    w.dbl(m_file.modelFileData().unit().unit());
    w.uint(m_file.modelFileData().startRootOccurrences().size());
    for (const OdPrcObjectId& id : m_file.modelFileData().startRootOccurrences())
    {
      OdRxObject* pObject = id.openObject();
      // The same membership test as in reference(), done before the structure's id is taken.
      bool listed = false;
      for (const OdPrcFileStructurePtr& p : m_file.fileStructures())
        listed = listed || p.get() == id.fileStructure();
      if (!listed || !pObject || !pObject->isKindOf(OdPrcProductOccurrence::desc()))
        throw OdError(eInvalidInput);
      const OdPrcUniqueId& uid = id.fileStructure()->fileStructureId();
      for (OdUInt32 word : {uid.id0, uid.id1, uid.id2, uid.id3})
        w.bits(word, 32);
      w.uint(id.index());
    }
    return compress(w.finish(), m_settings.compressionLevel);
  }

  const OdPrcFile& m_file;
  const OdPrcFileSettings& m_settings;
};

// Reading ---------------------------------------------------------------------------------

class ByteReader
{
public:
  // Reads the uncompressed headers. size is the limit for reading, so a caller can pass the end of
  // one block instead of the end of the file.
  ByteReader(const OdUInt8* data, size_t size) : m_data(data), m_size(size) {}
  OdUInt32 word()
  {
    if (m_pos + 4 > m_size)
      throw ReadError{"the file ends inside its header"};
    OdUInt32 v = 0;
    // Goes from the last byte to the first, so the first byte ends up lowest: 04 03 02 01 gives
    // 0x01020304.
    for (int i = 3; i >= 0; --i)
      v = (v << 8) | m_data[m_pos + size_t(i)];
    m_pos += 4;
    return v;
  }
  OdPrcUniqueId uid()
  {
    OdPrcUniqueId id;
    id.id0 = word();
    id.id1 = word();
    id.id2 = word();
    id.id3 = word();
    return id;
  }
  void magic()
  {
    if (m_pos + 3 > m_size || std::memcmp(m_data + m_pos, "PRC", 3) != 0)
      throw ReadError{"not a PRC file: the magic is missing"};
    m_pos += 3;
  }
  // Does no check of its own; word() and magic() compare the position with the size at the next
  // read.
  void seek(size_t pos) { m_pos = pos; }

private:
  const OdUInt8* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

// Accepts a file whose read version is between 1 and kOdPrcVersion and whose authoring version is
// not below it. It is applied to the file's header and to each structure's header.
void checkVersions(OdUInt32 read, OdUInt32 authoring)
{
  if (read == 0 || read > kOdPrcVersion || authoring < read)
    throw ReadError{"an unknown PRC version"};
}

// Inflates one block, growing the output as needed because the format does not store the inflated
// size. The block must hold exactly one complete zlib stream.
std::vector<OdUInt8> inflateSection(const OdUInt8* data, size_t size)
{
  std::vector<OdUInt8> out;
  z_stream z;
  std::memset(&z, 0, sizeof(z));
  if (inflateInit(&z) != Z_OK)
    throw ReadError{"a section does not inflate"};
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = uInt(size);
  int rc = Z_OK;
  // A first guess of four times the input, at least 256 bytes. A block of 100 bytes starts with
  // 400, and the loop doubles that when it is full.
  out.resize(std::max<size_t>(256, size * 4));
  while (rc == Z_OK)
  {
    if (z.total_out == out.size())
    {
      // Leaving here with rc still Z_OK makes complete false, so a section that reaches the limit
      // without ending is refused, not cut short.
      if (out.size() >= kMaxSection)
        break;
      out.resize(std::min(out.size() * 2, kMaxSection));
    }
    // Set again on each turn, because resize may have moved the buffer.
    z.next_out = out.data() + z.total_out;
    z.avail_out = uInt(out.size() - z.total_out);
    rc = inflate(&z, Z_NO_FLUSH);
    // No input is left and no progress is possible: the stream is cut off. Without this exit the
    // loop would go on for ever, as the next lines turn the code back into Z_OK.
    if (rc == Z_BUF_ERROR && z.avail_in == 0)
      break;
    if (rc == Z_BUF_ERROR)
      rc = Z_OK;
  }
  // Bytes left over after the end of the stream count as damage too.
  const bool complete = rc == Z_STREAM_END && z.avail_in == 0;
  out.resize(z.total_out);
  inflateEnd(&z);
  if (!complete)
    throw ReadError{"a section does not inflate"};
  return out;
}

// A reference read, resolved once every structure is read: the object it
// names must exist and be of the class wanted.
struct PendingRef
{
  // The structure that holds the reference. It is the one searched when other is false; uid is
  // then unused.
  OdPrcFileStructure* pFrom;
  bool other;
  OdPrcUniqueId uid;
  OdUInt32 index;
  OdRxClass* pClass;
  // Stores the resolved id where it belongs. It captures raw pointers into objects of the file
  // being read, which the file keeps alive until the references are applied.
  std::function<void(const OdPrcObjectId&)> apply;
};

// Rebuilds the file in two stages. Each structure's sections are read first, with most references
// noted in m_refs; once all structures exist, read() resolves them. A Reader is meant for one
// read() call, since m_refs is not emptied afterwards.
class Reader
{
public:
  Reader(const OdUInt8* data, size_t size) : m_data(data), m_size(size) {}

  OdPrcFilePtr read()
  {
    ByteReader header(m_data, m_size);
    header.magic();
    OdPrcFilePtr pFile = OdPrcFile::createObject();
    const OdUInt32 readVersion = header.word(), authoringVersion = header.word();
    checkVersions(readVersion, authoringVersion);
    pFile->setVersions(readVersion, authoringVersion);
    pFile->fileStructureId() = header.uid();
    header.uid();
    const OdUInt32 count = header.word();
    // Each structure needs 48 bytes in the header, so a 4800-byte file cannot list more than 100.
    // This bounds the vectors sized by count just below.
    if (OdUInt64(count) * (24 + 4 * kStructureOffsets) > m_size)
      throw ReadError{"more file structures than the file holds"};
    std::vector<std::vector<OdUInt32>> offsets(count);
    std::vector<OdPrcUniqueId> ids(count);
    for (OdUInt32 s = 0; s < count; ++s)
    {
      ids[s] = header.uid();
      header.word();
      // Fixes the number of offsets, so later code can index offsets[s] from 0 to 5 without
      // checking.
      if (header.word() != kStructureOffsets)
        throw ReadError{"a file structure of an unknown layout"};
      for (OdUInt32 k = 0; k < kStructureOffsets; ++k)
        offsets[s].push_back(header.word());
    }
    const OdUInt32 modelStart = header.word(), modelEnd = header.word();
    header.word();
    // Every block follows the one before it and lies inside the file.
    std::vector<OdUInt32> all;
    for (const auto& o : offsets)
      all.insert(all.end(), o.begin(), o.end());
    all.push_back(modelStart);
    all.push_back(modelEnd);
    // Strictly rising offsets mean that no block is empty and that the size subtractions below
    // cannot wrap. The bound by m_size keeps every block within the data.
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] > m_size || (i > 0 && all[i] <= all[i - 1]))
        throw ReadError{"a section offset outside the file"};

    for (OdUInt32 s = 0; s < count; ++s)
    {
      OdPrcFileStructurePtr pFs = OdPrcFileStructure::createObject();
      // The limit is the start of the globals, so a short structure header fails instead of
      // running into the next block.
      ByteReader fsHeader(m_data, offsets[s][1]);
      fsHeader.seek(offsets[s][0]);
      fsHeader.magic();
      const OdUInt32 r = fsHeader.word(), a = fsHeader.word();
      checkVersions(r, a);
      pFs->setVersions(r, a);
      pFs->fileStructureId() = fsHeader.uid();
      if (pFs->fileStructureId() != ids[s])
        throw ReadError{"a file structure's id differs from the file's list"};
      // structure() returns the first structure with a given id, so a second one with the same id
      // could not be reached by any reference.
      for (const OdPrcFileStructurePtr& p : pFile->fileStructures())
        if (p->fileStructureId() == ids[s])
          throw ReadError{"two file structures of one id"};
      pFile->fileStructures().push_back(pFs);
      // Blocks store no length; each ends where the next begins. The last one ends at the next
      // structure's header, or at the model file after the last structure.
      const OdUInt32 next = s + 1 < count ? offsets[s + 1][0] : modelStart;
      std::vector<OdUInt8> sections[5];
      for (OdUInt32 k = 1; k < kStructureOffsets; ++k)
      {
        const OdUInt32 end = k + 1 < kStructureOffsets ? offsets[s][k + 1] : next;
        // Section k is stored at k - 1, because the uncompressed header, block 0, has no entry
        // here: 0 is the globals, 1 the tree, 2 the tessellation.
        sections[k - 1] = inflateSection(m_data + offsets[s][k], end - offsets[s][k]);
      }
      // The tessellations first: bodies name them by place.
      {
        BitReader b(sections[2]);
        tessellation(b, *pFs);
      }
      {
        BitReader b(sections[1]);
        tree(b, *pFs);
      }
      {
        // Read after the tree, because the line styles listed in the globals are looked up among
        // the structure's objects at once.
        BitReader b(sections[0]);
        globals(b, *pFs);
      }
      for (int k = 3; k < 5; ++k)
      {
        BitReader b(sections[k]);
        b.expect(k == 3 ? kTypeGeometry : kTypeExtraGeometry);
        if (b.uint() != 0)
          throw ReadError{"geometry this reader does not know"};
      }
    }
    {
      const std::vector<OdUInt8> model = inflateSection(m_data + modelStart, modelEnd - modelStart);
      BitReader b(model);
      b.expect(kTypeModelFile);
      b.string();
      pFile->modelFileData().setUnitFromCADFile(b.boolean());
      pFile->modelFileData().setUnit(b.dbl());
      // A root takes at least 129 bits: 128 for the id and one for an index of zero.
      const OdUInt32 roots = b.count(129);
      for (OdUInt32 i = 0; i < roots; ++i)
      {
        const OdPrcUniqueId uid = uidBits(b);
        const OdUInt32 index = b.uint();
        // All structures have been read by now, so the roots are resolved directly and need no
        // PendingRef.
        OdPrcFileStructure* pFs = structure(*pFile, uid);
        pFile->modelFileData().addStartRootOccurrence(object(pFs, index, OdPrcProductOccurrence::desc()));
      }
    }
    // Applied in the order read, so lists such as the sons of an occurrence keep their order. This
    // has to wait for the last structure, since an occurrence may refer to one that comes later in
    // the file.
    for (const PendingRef& ref : m_refs)
      ref.apply(object(ref.other ? structure(*pFile, ref.uid) : ref.pFrom, ref.index, ref.pClass));
    return pFile;
  }

private:
  static OdPrcUniqueId uidBits(BitReader& b)
  {
    OdPrcUniqueId uid;
    uid.id0 = b.bits(32);
    uid.id1 = b.bits(32);
    uid.id2 = b.bits(32);
    uid.id3 = b.bits(32);
    return uid;
  }
  static OdPrcFileStructure* structure(const OdPrcFile& file, const OdPrcUniqueId& uid)
  {
    for (const OdPrcFileStructurePtr& p : file.fileStructures())
      if (p->fileStructureId() == uid)
        return p.get();
    throw ReadError{"a reference to a file structure the file does not hold"};
  }
  // Turns an index into an id after checking that the object is there and is of the wanted class,
  // so code that uses the id can rely on its type.
  static OdPrcObjectId object(OdPrcFileStructure* pFs, OdUInt32 index, OdRxClass* pClass)
  {
    OdRxObject* pObject = pFs->object(index);
    if (!pObject || !pObject->isKindOf(pClass))
      throw ReadError{"a reference to an object that does not exist"};
    return OdPrcObjectId(pFs, index);
  }

  // Notes the index without looking it up, because the object may come later in the same section:
  // occurrence 0 can name part 3 before that part has been read.
  void local(BitReader& b, OdPrcFileStructure& fs, OdRxClass* pClass, std::function<void(const OdPrcObjectId&)> apply)
  {
    const OdUInt32 index = b.uint();
    m_refs.push_back(PendingRef{&fs, false, OdPrcUniqueId(), index, pClass, std::move(apply)});
  }
  // An occurrence of this or of another structure.
  void occurrence(BitReader& b, OdPrcFileStructure& fs, std::function<void(const OdPrcObjectId&)> apply)
  {
    // The flag decides whether 128 bits of id follow, so it has to be read before uid and index.
    PendingRef ref{&fs, b.boolean(), OdPrcUniqueId(), 0, OdPrcProductOccurrence::desc(), std::move(apply)};
    if (ref.other)
      ref.uid = uidBits(b);
    ref.index = b.uint();
    m_refs.push_back(std::move(ref));
  }

  void globals(BitReader& b, OdPrcFileStructure& fs)
  {
    OdPrcFileStructureGlobals& g = fs.fileStructureGlobals();
    b.expect(kTypeGlobals);
    g.setTessellationChordHeightRatio(b.dbl());
    g.setTessellationAngleDegree(b.dbl());
    // A colour is three doubles, 192 bits.
    const OdUInt32 colors = b.count(192);
    g.colors().reserve(colors);
    for (OdUInt32 i = 0; i < colors; ++i)
    {
      OdPrcRgbColor c;
      c.r = b.dbl();
      c.g = b.dbl();
      c.b = b.dbl();
      g.colors().push_back(c);
    }
    const OdUInt32 styles = b.count(1);
    for (OdUInt32 i = 0; i < styles; ++i)
      g.category1LineStyles().push_back(object(&fs, b.uint(), OdPrcCategory1LineStyle::desc()));
    // Colours are checked here and not in tree(), which runs before the colours are known. Going
    // through all objects also covers styles that the globals do not list.
    for (OdUInt32 i = 0; i < fs.objectCount(); ++i)
      if (const OdPrcCategory1LineStyle* pStyle = dynamic_cast<const OdPrcCategory1LineStyle*>(fs.object(i)))
        if (pStyle->color() >= g.colors().size())
          throw ReadError{"a line style of a colour that does not exist"};
  }

  void tree(BitReader& b, OdPrcFileStructure& fs)
  {
    b.expect(kTypeTree);
    // Objects are added one for each turn, in file order, to a structure that was empty. Their
    // indices thus match the ones the writer used.
    const OdUInt32 count = b.count(2);
    const OdArray<OdPrcBaseTessDataPtr>& tessellations = fs.fileStructureTessellation().tessellations();
    for (OdUInt32 i = 0; i < count; ++i)
    {
      const OdUInt32 type = b.uint();
      if (type == kTypeProductOccurrence)
      {
        OdPrcProductOccurrencePtr pOcc = OdPrcProductOccurrence::createObject();
        fs.addObject(pOcc);
        pOcc->name().setName(b.string());
        const OdUInt32 attributes = b.count(2);
        for (OdUInt32 a = 0; a < attributes; ++a)
        {
          OdPrcAttribute attribute;
          attribute.SetTitle(b.string());
          const OdUInt32 values = b.count(2);
          for (OdUInt32 v = 0; v < values; ++v)
          {
            // Read in a statement of its own: the order in which function arguments are evaluated
            // is not fixed, and two reads in one call could swap the title and the value.
            const OdString title = b.string();
            attribute.AddDataPair(title, b.string());
          }
          pOcc->attributeData().attributes().push_back(attribute);
        }
        // The callbacks run long after pOcc has gone out of scope. The pointer stays good because
        // fs holds the occurrence.
        OdPrcReferencesOfProductOccurrence* pRefs = &pOcc->referencesOfProductOccurrence();
        if (b.boolean())
          occurrence(b, fs, [pRefs](const OdPrcObjectId& id) { pRefs->setPrototype(id); });
        const OdUInt32 sons = b.count(2);
        for (OdUInt32 k = 0; k < sons; ++k)
          occurrence(b, fs, [pRefs](const OdPrcObjectId& id) { pRefs->getSonProductOccurrences().push_back(id); });
        if (b.boolean())
          local(b, fs, OdPrcPartDefinition::desc(),
                [pRefs](const OdPrcObjectId& id) { pRefs->setCorrespondingPartDefinition(id); });
      }
      else if (type == kTypePartDefinition)
      {
        OdPrcPartDefinitionPtr pPart = OdPrcPartDefinition::createObject();
        fs.addObject(pPart);
        pPart->name().setName(b.string());
        double v[6];
        for (double& d : v)
          d = b.dbl();
        pPart->boundingBox().box().set(OdGePoint3d(v[0], v[1], v[2]), OdGePoint3d(v[3], v[4], v[5]));
        const OdUInt32 items = b.count(1);
        OdPrcPartDefinition* p = pPart.get();
        for (OdUInt32 k = 0; k < items; ++k)
          local(b, fs, OdPrcPolyBrepModel::desc(), [p](const OdPrcObjectId& id) { p->representationItem().push_back(id); });
      }
      else if (type == kTypePolyBrepModel)
      {
        OdPrcPolyBrepModelPtr pBody = OdPrcPolyBrepModel::createObject();
        fs.addObject(pBody);
        pBody->representationItemContent().name().setName(b.string());
        if (b.boolean())
        {
          const OdUInt32 index = b.uint();
          // Tested at once and not through m_refs, as the tessellation section has already been
          // read. Bodies with the same index get the same tessellation object.
          if (index >= tessellations.size())
            throw ReadError{"a body of a tessellation that does not exist"};
          pBody->representationItemContent().tessellation() = tessellations[index];
        }
      }
      else if (type == kTypeLineStyle)
      {
        OdPrcCategory1LineStylePtr pStyle = OdPrcCategory1LineStyle::createObject();
        fs.addObject(pStyle);
        pStyle->setColor(b.uint());
        pStyle->setTransparency(OdUInt8(b.bits(8)));
        pStyle->setLineWidth(b.dbl());
      }
      else
        throw ReadError{"an object of an unknown type"};
    }
    OdPrcFileStructureTree* pTree = &fs.fileStructureTree();
    const OdUInt32 parts = b.count(1);
    for (OdUInt32 k = 0; k < parts; ++k)
      local(b, fs, OdPrcPartDefinition::desc(), [pTree](const OdPrcObjectId& id) { pTree->partDefinition().push_back(id); });
    const OdUInt32 occurrences = b.count(1);
    for (OdUInt32 k = 0; k < occurrences; ++k)
      local(b, fs, OdPrcProductOccurrence::desc(),
            [pTree](const OdPrcObjectId& id) { pTree->productOccurrence().push_back(id); });
    if (b.boolean())
      local(b, fs, OdPrcProductOccurrence::desc(),
            [pTree](const OdPrcObjectId& id) { pTree->internalData().setRootProductOccurrence(id); });
    // The line attributes of the faces, read before the objects were.
    for (const FaceLine& l : m_faceLines)
    {
      OdPrc3dTess* pTess = l.pTess;
      const OdUInt32 face = l.face;
      // The objects of this structure are now known and fs is at hand, so each noted line becomes
      // an ordinary pending reference. The face is captured by index, not by address.
      m_refs.push_back(PendingRef{&fs, false, OdPrcUniqueId(), l.index, OdPrcCategory1LineStyle::desc(),
                                  [pTess, face](const OdPrcObjectId& id) {
                                    pTess->faceTessellation()[face].lineAttributes().push_back(id);
                                  }});
    }
    // The entries belong to this structure alone. Left in place, they would be resolved again
    // against the objects of the next one.
    m_faceLines.clear();
  }

  // Reads the tessellations and checks every index against its array, so users of the mesh get
  // indices that stay in range. It must run before tree(), which needs both the list and
  // m_faceLines.
  void tessellation(BitReader& b, OdPrcFileStructure& fs)
  {
    b.expect(kTypeTessellation);
    const OdUInt32 count = b.count(8);
    for (OdUInt32 i = 0; i < count; ++i)
    {
      b.expect(kTypeTess3d);
      OdPrc3dTessPtr t = OdPrc3dTess::createObject();
      t->setIsCalculated(b.boolean());
      t->setHasFaces(b.boolean());
      t->setHasLoops(b.boolean());
      t->setMustRecalculateNormals(b.boolean());
      for (OdPrcFloatArray* values : {&t->coordinates(), &t->normalCoordinate()})
      {
        // The count is of floats at 32 bits each, so the resize below asks for no more than the
        // section holds.
        const OdUInt32 n = b.count(32);
        if (n % 3)
          throw ReadError{"coordinates that are not triples"};
        values->resize(n);
        float* v = values->asArrayPtr();
        for (OdUInt32 k = 0; k < n; ++k)
          v[k] = b.flt();
      }
      const OdUInt32 n = b.count(1);
      if (n % 2)
        throw ReadError{"an index array that is not of pairs"};
      t->triangulatedIndex().resize(n);
      OdUInt32* idx = t->triangulatedIndex().asArrayPtr();
      const OdUInt64 normals = t->normalCoordinate().size(), points = t->coordinates().size();
      for (OdUInt32 k = 0; k < n; ++k)
      {
        idx[k] = b.uint();
        // Entries alternate: even places index the normals, odd places the points. Each value is
        // the position of the first of three floats, so with 9 floats 6 passes and 7 does not. The
        // sum is made in 64 bits so that an index near the top of 32 bits cannot wrap.
        if (OdUInt64(idx[k]) + 3 > (k % 2 ? points : normals))
          throw ReadError{"an index past the end of its array"};
      }
      const OdUInt32 faces = b.count(8);
      for (OdUInt32 f = 0; f < faces; ++f)
      {
        b.expect(kTypeTessFace);
        OdPrcTessFace face;
        face.setStartTriangulated(b.uint());
        face.setBehaviour(b.uint());
        const OdUInt32 sizes = b.count(1);
        // Kept in 64 bits: two sizes of 0x80000000 would add up to zero in 32 bits and pass the
        // test below.
        OdUInt64 total = 0;
        for (OdUInt32 k = 0; k < sizes; ++k)
        {
          face.sizesTriangulated().push_back(b.uint());
          total += face.sizesTriangulated().last();
        }
        // The start counts entries of the index array, and a triangle takes six: three corners
        // with a normal and a point each. A face of 2 triangles starting at 12 needs 24 entries.
        if (OdUInt64(face.startTriangulated()) + 6 * total > n)
          throw ReadError{"a face past the end of the index array"};
        face.setUsedEntitiesFlag(b.uint());
        const OdUInt32 lines = b.count(1);
        // Exactly one face is added on each turn, so f is its index in this array, which the
        // FaceLine entries below depend on.
        t->faceTessellation().push_back(face);
        for (OdUInt32 k = 0; k < lines; ++k)
          m_faceLines.push_back(FaceLine{t.get(), f, b.uint()});
      }
      // The structure's list now holds the tessellation, which the raw pointers in m_faceLines
      // rely on after t is gone.
      fs.fileStructureTessellation().tessellations().push_back(OdPrcBaseTessDataPtr(t.get()));
    }
  }

  // A line style index of a face, kept from tessellation() until tree() has read the objects of
  // the same structure.
  struct FaceLine
  {
    OdPrc3dTess* pTess;
    OdUInt32 face;
    OdUInt32 index;
  };

  const OdUInt8* m_data;
  size_t m_size;
  // Collected over all structures and resolved at the end of read().
  std::vector<PendingRef> m_refs;
  std::vector<FaceLine> m_faceLines;
};

} // namespace

// Throws OdError when the file cannot be written. The whole file is built in memory first, so a
// refused file puts nothing into the stream.
void OdPrcFile::writeFile(OdStreamBuf* pStream, const OdPrcFileSettings& settings) const
{
  if (!pStream)
    throw OdError(eNullObjectPointer);
  Writer writer(*this, settings);
  const std::vector<OdUInt8> bytes = writer.write();
  // The size fits the cast, because write() refuses anything over 0xFFFFFFFF bytes.
  pStream->putBytes(bytes.data(), OdUInt32(bytes.size()));
}

// Reports bad input through error and a null pointer instead of an exception. The data is used
// only during the call.
OdPrcFilePtr OdPrcFile::readFile(const void* data, size_t size, OdString& error)
{
  error.empty();
  if (!data || size == 0)
  {
    error = OD_T("an empty file");
    return OdPrcFilePtr();
  }
  try
  {
    // Reader does not copy the data, so the buffer must stay unchanged until read() returns.
    Reader reader(static_cast<const OdUInt8*>(data), size);
    return reader.read();
  }
  catch (const ReadError& e)
  {
    error = OdString(e.what);
  }
  catch (const OdError&)
  {
    error = OD_T("the file could not be read");
  }
  catch (const std::bad_alloc&)
  {
    error = OD_T("the file is too large to read");
  }
  // Reached after a caught exception. The partly built file was released while the exception
  // unwound, so the caller never sees half a file.
  return OdPrcFilePtr();
}
