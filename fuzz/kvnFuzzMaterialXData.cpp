// A drawing material with arbitrary record chunks and standard settings
// (any drawing may come from elsewhere): read into its record, stored into
// a material of a fresh drawing and read again; what is read back stores and
// reads back the same, with the same standard properties.
//   byte 0: bit 0 advanced mode, bit 1 a diffuse map, bit 2 an opacity map,
//           bits 3-4 the diffuse colour's method, bit 5 the global material,
//           bit 6 the application registered;
//   bytes 1-7: opacity, gloss, translucence, self-illumination, diffuse RGB;
//   then chunks: a length byte (0xFF: an entry of another code) and its bytes.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnOdAdvancedMaterialWrapper.h"

#include "OdDbDictionary.h"

#include <QJsonDocument>

namespace
{
// Builds a material from the header's standard settings and a chain of extended data, reads its
// record, and sends that through two more drawings. materialIn, setUp and chainOf make the source;
// storedAndRead does one round trip. The first trip may still change the record, so the strict
// comparison is between the first and second results. The size is the flag byte plus seven setting
// bytes.
const int kHeader = 8;

OdDbObjectId materialIn(OdDbDatabase* pDb, bool global)
{
  if (global)
    return pDb->globalMaterialId();
  OdDbMaterialPtr material = OdDbMaterial::createObject();
  material->setName(OD_T("Fuzzed"));
  OdDbDictionaryPtr dictionary = pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
  return dictionary->setAt(OD_T("Fuzzed"), material);
}

OdDbMaterialPtr open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead)
{
  return OdDbMaterial::cast(id.openObject(mode).get());
}

// Reads data[0] to data[7] without knowing the size, so the caller must have checked for kHeader
// bytes.
void setUp(const OdDbObjectId& id, const uint8_t* data)
{
  OdDbMaterialPtr material = open(id, OdDb::kForWrite);
  const uint8_t flags = data[0];
  material->setMode((flags & 1) ? OdDbMaterial::kAdvanced : OdDbMaterial::kRealistic);
  OdDbMaterialMap diffuseMap, opacityMap;
  if (flags & 2)
    diffuseMap.setSourceFileName(OD_T("bark.png"));
  if (flags & 4)
    opacityMap.setSourceFileName(OD_T("leaf.png"));
  static const OdCmEntityColor::ColorMethod methods[] = {OdCmEntityColor::kByColor, OdCmEntityColor::kByACI,
                                                          OdCmEntityColor::kByLayer, OdCmEntityColor::kByBlock};
  // Bits 3-4 pick the entry: flags 0x08 give index 1, by colour index, and 0x12 give index 2, by
  // layer.
  OdCmEntityColor color(methods[(flags >> 3) & 3]);
  // Byte 5 is either red or the colour index; byte 6 is green and, further down, also the diffuse
  // factor, so 100 gives 1.0. By layer and by block take no value.
  if (color.isByColor())
    color.setRGB(data[5], data[6], data[7]);
  else if (color.isByACI())
    color.setColorIndex(data[5]);
  OdDbMaterialColor diffuse(color);
  diffuse.setFactor(data[6] / 100.0);
  material->setDiffuse(diffuse, diffuseMap);
  // The offset lets values fall outside 0 to 1: byte 0 gives -1, 64 gives 0, 128 gives 1 and 255
  // about 2.98.
  material->setOpacity((data[1] - 64) / 64.0, opacityMap);
  material->setSpecular(OdDbMaterialColor(), OdDbMaterialMap(), (data[2] - 64) / 64.0);
  material->setTranslucence(data[3] / 128.0);
  material->setSelfIllumination((data[4] - 64) / 32.0);
}

// The chain starts with the application name under code 1001, and an empty tail leaves just that
// entry. Chunks are binary entries under code 1004.
OdResBufPtr chainOf(const uint8_t* data, size_t size)
{
  OdResBufPtr head = OdResBuf::newRb(1001, OD_T("KVNMaterialEX"));
  OdResBuf* last = head.get();
  size_t at = 0;
  while (at < size)
  {
    const size_t length = data[at++];
    OdResBufPtr entry;
    if (length == 0xFF)
      entry = OdResBuf::newRb(1000, OD_T("other"));
    else
    {
      // A length beyond the end is cut to what remains: 200 with 10 bytes left takes 10. A length
      // of 0 makes an empty entry.
      const size_t taken = std::min(length, size - at);
      OdBinaryData bytes;
      bytes.resize(unsigned(taken));
      if (taken)
        std::copy(data + at, data + at + taken, bytes.asArrayPtr());
      at += taken;
      entry = OdResBuf::newRb(1004, bytes);
    }
    last->setNext(entry);
    last = entry.get();
  }
  return head;
}

// The record stored into a material of a fresh drawing like the first, read back.
kvnOdAdvancedMaterialWrapper storedAndRead(const kvnOdAdvancedMaterialWrapper& record, bool global,
                                           OdDbDatabasePtr& pDb, OdDbObjectId& id)
{
  // The caller holds the drawing through pDb, because the returned id is opened again after this
  // function ends.
  pDb = kvnFuzzNewDrawing();
  id = materialIn(pDb, global);
  kvnOdAdvancedMaterialWrapper target(open(id));
  target.setJson(record.json());
  target.saveToDatabase();
  QByteArray text;
  // Compared with the target's own text after saving, not with the incoming record's, and in the
  // indented form, so the joined chunks must match byte for byte.
  if (!kvnJoinMaterialRecordXData(open(id)->xData(OD_T("KVNMaterialEX")).get(), text) ||
      text != QJsonDocument(target.json()).toJson(QJsonDocument::Indented))
    kvnFuzzFail("the stored chunks are not the record's text");
  kvnOdAdvancedMaterialWrapper back(open(id));
  if (back.json() != target.json())
    kvnFuzzFail("a stored record reads back differently");
  return back;
}

bool sameStandardProperties(const OdDbMaterial* a, const OdDbMaterial* b)
{
  OdDbMaterialColor ca, cb;
  OdDbMaterialMap ma, mb;
  double ga = 0, gb = 0, oa = 0, ob = 0;
  a->diffuse(ca, ma);
  b->diffuse(cb, mb);
  // Tested before the calls below reuse the same colour and map variables.
  if (ca != cb || ma != mb)
    return false;
  a->specular(ca, ma, ga);
  b->specular(cb, mb, gb);
  a->opacity(oa, ma);
  b->opacity(ob, mb);
  a->ambient(ca);
  b->ambient(cb);
  // By now ca and cb hold the ambient colours, which overwrote the specular ones.
  return ca == cb && ga == gb && oa == ob && a->mode() == b->mode() && a->translucence() == b->translucence() &&
         a->selfIllumination() == b->selfIllumination() && a->description() == b->description();
}
} // namespace

int kvnFuzzMaterialXData(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  // Shorter input would make setUp read past its end and size - kHeader wrap around.
  if (size < size_t(kHeader))
    return 0;
  const bool global = (data[0] & 0x20) != 0;
  OdDbDatabasePtr source = kvnFuzzNewDrawing();
  const OdDbObjectId id = materialIn(source, global);
  setUp(id, data);
  // Has to precede setXData, which may throw for an application that is not registered; the run
  // then goes on with a material without a record.
  if (data[0] & 0x40)
    source->newRegApp(OD_T("KVNMaterialEX"));
  try
  {
    open(id, OdDb::kForWrite)->setXData(chainOf(data + kHeader, size - kHeader));
  }
  catch (const OdError&)
  {
    // Not registered: the material has no record.
  }
  const kvnOdAdvancedMaterialWrapper read(open(id));
  if (read.layerCount() != read.json().value(QLatin1String("surface")).toArray().size())
    kvnFuzzFail("the layers are not the record's surface");
  (void)read.displayName();

  OdDbDatabasePtr second, third;
  OdDbObjectId secondId, thirdId;
  const kvnOdAdvancedMaterialWrapper once = storedAndRead(read, global, second, secondId);
  const kvnOdAdvancedMaterialWrapper twice = storedAndRead(once, global, third, thirdId);
  // Set against the first stored result, not against what was read from the raw chunks.
  if (twice.json() != once.json())
    kvnFuzzFail("a record read back stores differently a second time");
  if (!sameStandardProperties(open(secondId), open(thirdId)))
    kvnFuzzFail("the same record gives other standard properties");
  return 0;
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzMaterialXDataSeeds()
{
  const auto seed = [](uint8_t flags, const QByteArray& text, bool otherCode = false) {
    QByteArray bytes;
    bytes.append(char(flags)).append(char(128)).append(char(115)).append(char(0)).append(char(64));
    bytes.append(char(200)).append(char(100)).append(char(50));
    // Pieces stop at 254 because 0xFF is the marker for an entry of another code. With <=, an
    // empty text still gives one zero-length chunk, and 508 bytes give 254, 254 and 0.
    for (int at = 0; at <= text.size(); at += 254)
    {
      const QByteArray part = text.mid(at, 254);
      bytes.append(char(part.size())).append(part);
      // Placed after the first piece, so a longer text has the foreign entry in its middle.
      if (otherCode && at == 0)
        bytes.append(char(0xFF));
    }
    return bytes;
  };
  kvnFuzzPlatform();
  kvnOdAdvancedMaterialWrapper colour(QColor(20, 120, 40));
  colour.setDisplayName(QStringLiteral("Lawn"));
  const QByteArray preset = QJsonDocument(colour.json()).toJson(QJsonDocument::Indented);
  const QByteArray textured =
    R"({"DisplayName": "Leaf", "surface": [{"shaderType": 0,
       "diffuseColor": {"valueType": 2, "stringValue": "leaf.png", "scalarValue": [1, 1, 1], "mapScale": [2, 2]},
       "opacity": {"valueType": 2, "stringValue": "leaf.png"},
       "emissiveColor": {"valueType": 1, "scalarValue": [1, 0.5, 0, 0.25]}},
      {"shaderType": 3, "normal": {"valueType": 2, "stringValue": "water_n.png"}}]})";
  // The flags follow the header bits: 0x41 is registered and advanced, 0x68 adds the global
  // material and a colour index to registration, 0x46 has both maps. 0x12 lacks bit 6, so its
  // chunks meet an unregistered application, and 0x56 carries a JSON array where a record is an
  // object.
  return {{QStringLiteral("colour-preset.bin"), seed(0x40, preset)},
          {QStringLiteral("texture-layers.bin"), seed(0x41, textured)},
          {QStringLiteral("global.bin"), seed(0x60 | 0x08, preset)},
          {QStringLiteral("other-code.bin"), seed(0x46, preset, true)},
          {QStringLiteral("not-registered.bin"), seed(0x12, preset)},
          {QStringLiteral("standard-only.bin"), seed(0x56, QByteArray("[1, 2]"))}};
}
