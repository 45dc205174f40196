// A dimension's overrides as a drawing written elsewhere may hold them: the
// bytes become the "ACAD" extended data of a dimension of each kind (with
// or without the DIMTALN data) and values of its variables, then edits the
// palette hands over. The override set takes codes only from 1070 items, the
// description is whole and well formed before and after the edits, every
// option list answers, and no edit raises anything but the platform's errors.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnDimOverrideData.h"
#include "kvnDimPropCatalogue.h"
#include "kvnDimensionProp.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDimension.h"
#include "OdError.h"
#include "OdPropContext.h"
#include "OdResBuf.h"

#include <QDomDocument>

#include <functional>
#include <set>

using namespace kvn::drafttools::dimensions;

namespace {

// Deals out the input front to back. Reading past the end gives 0 instead of failing, so an input
// of any length decodes to something; loops test done() as well, so that they do not go on with
// zeros.
class Reader
{
public:
  Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool done() const { return m_at >= m_size; }
  unsigned byte() { return done() ? 0u : m_data[m_at++]; }
  OdInt16 int16() { return OdInt16(byte() | (byte() << 8)); }
  // The length byte is taken modulo 24, so a text has 0 to 23 characters, or fewer when the input
  // ends. A length byte of 30 asks for 6.
  OdString text()
  {
    const unsigned length = byte() % 24;
    QByteArray bytes;
    for (unsigned i = 0; i < length && !done(); ++i)
      bytes.append(char(byte()));
    return OdString::fromQString(QString::fromLatin1(bytes));
  }

private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

// Any byte picks a kind through the remainder: 10 gives 2, a radial dimension.
OdDbDimensionPtr dimensionOfKind(unsigned kind)
{
  switch (kind % 8)
  {
  case 0: return OdDbRotatedDimension::createObject();
  case 1: return OdDbAlignedDimension::createObject();
  case 2: return OdDbRadialDimension::createObject();
  case 3: return OdDbDiametricDimension::createObject();
  case 4: return OdDbArcDimension::createObject();
  case 5: return OdDb3PointAngularDimension::createObject();
  case 6: return OdDb2LineAngularDimension::createObject();
  default: return OdDbOrdinateDimension::createObject();
  }
}

// The "ACAD" chain the bytes give, and the codes of its 1070 items.
OdResBufPtr chainOf(Reader& in, std::set<int>& codes)
{
  // An item's selector byte modulo 8 indexes this table. 1070 stands in it three times, so codes
  // and their values come up more often than other items. Changing the order changes what the
  // seeds mean.
  static const int kCodes[] = {1000, 1002, 1070, 1040, 1005, 1071, 1070, 1070};
  OdResBufPtr head = OdResBuf::newRb(1001, OD_T("ACAD"));
  OdResBuf* last = head.get();
  const unsigned count = in.byte() % 40;
  for (unsigned i = 0; i < count && !in.done(); ++i)
  {
    const int code = kCodes[in.byte() % 8];
    OdResBufPtr item;
    switch (code)
    {
    case 1070:
    {
      const OdInt16 value = in.int16();
      // Holds every 1070 value, whether it stands as a code or as a value and whether or not it is
      // inside a "DSTYLE" block. The later check is therefore loose on position and strict only on
      // the item type.
      codes.insert(value);
      item = OdResBuf::newRb(code, value);
      break;
    }
    case 1071: item = OdResBuf::newRb(code, OdInt32(in.int16())); break;
    case 1040: item = OdResBuf::newRb(code, double(OdInt16(in.int16())) / 16.0); break;
    // 1000, 1002 and 1005 all take free text, so a control item need not be a brace and a handle
    // need not be a number.
    default: item = OdResBuf::newRb(code, in.text()); break;
    }
    last = last->setNext(item);
  }
  return head;
}

// Values of the variables that index text tables, read as 16-bit numbers.
void setVariables(Reader& in, OdDbDimension* d)
{
  // The casts are part of the test: -1 becomes 65535 for a 16-bit unsigned variable, and 300
  // becomes 44 for an 8-bit one. Real variables get sixteenths, so 40 gives 2.5.
  const std::function<void(OdInt16)> setters[] = {
      [d](OdInt16 v) { d->setDimtad(OdUInt16(v)); },    [d](OdInt16 v) { d->setDimjust(OdUInt16(v)); },
      [d](OdInt16 v) { d->setDimlunit(OdUInt16(v)); },  [d](OdInt16 v) { d->setDimaunit(OdUInt16(v)); },
      [d](OdInt16 v) { d->setDimfrac(OdUInt16(v)); },   [d](OdInt16 v) { d->setDimtolj(OdUInt8(v)); },
      [d](OdInt16 v) { d->setDimarcsym(v); },           [d](OdInt16 v) { d->setDimtmove(OdUInt16(v)); },
      [d](OdInt16 v) { d->setDimdec(OdUInt16(v)); },    [d](OdInt16 v) { d->setDimadec(v); },
      [d](OdInt16 v) { d->setDimatfit(OdUInt16(v)); },  [d](OdInt16 v) { d->setDimdsep(v); },
      [d](OdInt16 v) { d->setDimaltu(OdUInt16(v)); },   [d](OdInt16 v) { d->setDimzin(OdUInt8(v)); },
      [d](OdInt16 v) { d->setDimcen(v / 16.0); },       [d](OdInt16 v) { d->setDimgap(v / 16.0); },
      [d](OdInt16 v) { d->setDimlfac(v / 16.0); },      [d](OdInt16 v) { d->setDimtdec(OdUInt16(v)); },
      [d](OdInt16 v) { d->setDimaltd(OdUInt16(v)); },   [d](OdInt16 v) { d->setDimtp(v / 16.0); },
  };
  const unsigned count = in.byte() % 12;
  for (unsigned i = 0; i < count && !in.done(); ++i)
  {
    // The remainder follows the size of the table: with its 20 setters, 21 picks the second one.
    // Adding or moving a setter changes what existing inputs do.
    const unsigned which = in.byte() % (sizeof(setters) / sizeof(setters[0]));
    const OdInt16 value = in.int16();
    try
    {
      setters[which](value);
    }
    catch (const OdError&)
    {
      // A value the platform refuses for the variable.
    }
  }
}

// Runs before and after the edits, so the edits too must leave a dimension that can be described
// in full.
void checkDescription(OdPropBase* source)
{
  OdString xml;
  try
  {
    if (!source->getPropertyValuesXml(xml))
      kvnFuzzFail("a dimension without a description");
  }
  catch (const OdError&)
  {
    kvnFuzzFail("the description ended with an error");
  }
  QDomDocument doc;
  if (!doc.setContent(wrapDescription(xml).toQString()))
    kvnFuzzFail("the description is no well-formed document");
  // This key serves as the end mark of the description. A text that stopped early could still be
  // well formed, so the parse above does not show it.
  const OdString last = dimensionPropKeyPrefix() + OD_T("alternate_unit_tolerance_zero_suppression_0_inches");
  if (xml.find(last) < 0)
    kvnFuzzFail("the description stopped before its end");
}

// Keys without their prefix, which the loop over them adds.
const char* const kComboKeys[] = {
    "center_marks_type", "arrow_heads_first", "arrow_heads_second", "arrow_heads_leader", "arc_length_symbol_type",
    "text_appearance_text_style", "text_placement_vertical", "text_placement_horizontal",
    "text_placement_view_direction", "text_alignment_type", "fit_options_type", "linear_dimensions_unit_format",
    "text_placement_place_option", "linear_dimensions_precision", "linear_dimensions_fraction_format",
    "linear_dimensions_decimal_separator", "angular_dimensions_units_format", "group_angular_dimensions",
    "alternate_units_unit_format", "alternate_units_precision", "alternate_unit_tolerance_precision",
    "tolerance_format_method", "tolerance_format_precision", "tolerance_format_vertical_position", "general_mode",
    "general_dim_style"};

} // namespace

// In list.bin the 0 picks a rotated dimension and the 8 announces eight items; then 0, 6 and six
// letters make the 1000 text "DSTYLE", and 1, 1 and a brace make the 1002 item that opens the
// block.
std::vector<std::pair<QString, QByteArray>> kvnFuzzDimensionPropSeeds()
{
  const auto bytes = [](std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
      out.append(char(v & 0xff));
    return out;
  };
  // kind, item count, items (selector, value), DIMTALN flag, variables, edits.
  return {
      {QStringLiteral("list.bin"), bytes({0, 8, 0, 6, 'D', 'S', 'T', 'Y', 'L', 'E', 1, 1, '{', 2, 77, 0, 2, 1, 0, 2,
                                          40, 0, 3, 40, 0, 1, 1, '}', 0, 0, 3, 2, 'x', 'y'})},
      {QStringLiteral("taln.bin"), bytes({1, 0, 1, 2, 0, 9, 0, 2, 4, 'T', 'r', 'u', 'e'})},
      {QStringLiteral("codetext.bin"), bytes({0, 6, 0, 6, 'D', 'S', 'T', 'Y', 'L', 'E', 1, 1, '{', 2, 77, 0, 0, 1,
                                              'x', 2, 40, 0, 0, 0})},
      {QStringLiteral("unclosed.bin"), bytes({5, 5, 0, 6, 'd', 's', 't', 'y', 'l', 'e', 1, 1, '{', 2, 23, 1, 2, 2,
                                              0, 0, 4, 0, 40, 0, 1, 60, 0, 2, 77, 0, 11, 33, 0})},
      {QStringLiteral("kinds.bin"), bytes({2, 0, 0, 2, 3, 9, 0, 11, 200, 0, 5, 1, '2'})},
  };
}

// The order of the reads is the input format: kind, chain, DIMTALN flag, variables, edits. A read
// put in between shifts everything after it in the seeds.
int kvnFuzzDimensionProp(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  Reader in(data, size);
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  // Extended data needs its application registered. The DIMTALN chain below is set outside any try
  // block, so it relies on this.
  pDb->newRegApp(OD_T("ACAD"));
  pDb->newRegApp(OD_T("ACAD_DSTYLE_DIMTALN"));
  OdDbDimensionPtr pDim = dimensionOfKind(in.byte());
  pDim->setDatabaseDefaults(pDb);
  pDim->setDimensionStyle(pDb->getDimStyleStandardId());
  OdDbObjectId id;
  {
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    id = space->appendOdDbEntity(pDim);
  }
  std::set<int> codes;
  const OdResBufPtr chain = chainOf(in, codes);
  try
  {
    pDim->setXData(chain);
  }
  catch (const OdError&)
  {
    // Items the platform does not take as extended data.
  }
  if (in.byte() & 1)
  {
    OdResBufPtr taln = OdResBuf::newRb(1001, OD_T("ACAD_DSTYLE_DIMTALN"));
    taln->setNext(OdResBuf::newRb(1070, OdInt16(392)))->setNext(OdResBuf::newRb(1070, OdInt16(1)));
    pDim->setXData(taln);
  }
  // 392 is let through because it comes from the DIMTALN chain above, which codes does not record.
  // The check stands before setVariables, so nothing the setters leave on the dimension can enter
  // the set.
  for (const OdInt16 code : readDimOverrideSet(pDim))
    if (code != 392 && !codes.count(code))
      kvnFuzzFail("a code was read from an item that is no code");
  setVariables(in, pDim);
  // Closes the dimension, which was open for writing until now; the property source opens it again
  // through its id.
  pDim.release();
  OdPropBasePtr source = kvnDimensionProp::create();
  source->setObjectStub(id);
  checkDescription(source);
  for (const char* key : kComboKeys)
  {
    OdStringArray values, icons;
    // The arrow head keys may answer without a list; the rfind at position 0 is a test for that
    // beginning.
    if (!source->getPropertyPossibleValues(dimensionPropKeyPrefix() + OdString(key), values, icons))
      if (std::string(key).rfind("arrow_heads_", 0) != 0)
        kvnFuzzFail("a combo key without its list");
  }

  // Edits: a catalogue key (or a grid cell) with a fuzzed value, a row and
  // sometimes a damaged prefix.
  const DimPropCatalogue& catalogue = DimPropCatalogue::instance();
  const std::vector<CatalogueEntry>& entries = catalogue.entries();
  const IndexedPropertyKey* cells[] = {&catalogue.gridRow, &catalogue.gridX, &catalogue.gridY, &catalogue.gridZ};
  for (int edit = 0; edit < 16 && !in.done(); ++edit)
  {
    const unsigned pick = in.byte() | (in.byte() << 8);
    const unsigned form = in.byte();
    // One pick in eight goes to a grid cell: 23 leaves 7, and 23 / 8 = 2 gives gridY, with the row
    // from the low two bits of form. A pick of 16 takes entries[2] instead.
    OdString path = pick % 8 == 7 ? cells[(pick / 8) % 4]->pathAt(form % 4)
                                  : entries[(pick / 8) % entries.size()].record.path;
    // The bits of form combine, and their order matters: with 0x70 set, the path becomes the key
    // prefix, "Entity/tab/", the key and an unclosed "[".
    if (form & 0x10)
      path = OD_T("Entity/tab/") + path;
    if (form & 0x20)
      path += OD_T("[");
    if (form & 0x40)
      path = dimensionPropKeyPrefix() + path;
    // With the top bit set no text is read, so the next edit starts right after the form byte.
    const OdString value = (form & 0x80) ? OdString(OD_T("<SetCurrent>")) : in.text();
    OdPropSource::Action_t action = 0;
    try
    {
      // Whether the edit was accepted is not checked. Only OdError is caught, so any other
      // exception leaves the function and ends the run.
      source->setPropertyValue(path, value, action);
    }
    catch (const OdError&)
    {
      // The platform's own refusals leave through its errors.
    }
  }
  // The current row is set by a free function and not through the source, so it would outlast this
  // input. Back at row 0, the next input starts from the same state.
  setCurrentGridRow(0);
  checkDescription(source);
  return 0;
}
