// Reading a DXF file, ASCII or binary, into a drawing.
//
// The file is parsed whole into records (group code, value, line) first; a
// damaged file is refused there with its line (ASCII) or offset (binary).
// The records are then read into a new drawing that starts from the content
// of a new drawing: tables, records, blocks and the standard dictionaries of
// the file merge with those of the same names, everything else is made anew.
// All objects are made first, so that every handle the file names has its
// object, then each reads its items, handles turned into the new ids; the
// classes other programs do not know read their filed fields. The database
// takes the drawing over only when all of it was read.
#include "OdDbDxfReader.h"

namespace OdDbDxfReading
{
[[noreturn]] void refuse(const OdString& file, bool binary, OdUInt32 where, const OdString& what)
{
  throw OdError(eInvalidDrawing, OdString().format(L"%ls: %ls %u: %ls", file.c_str(), binary ? L"offset" : L"line",
                                                   where, what.c_str()));
}

void DxfReader::sections(const Tags& tags)
{
  const Tag* first = tags.data();
  const Tag* p = first;
  const Tag* end = p + tags.size();
  // The first tag of a record at or after a tag: the records' tags are
  // listed, the items between them are not walked one by one.
  size_t next = 0;
  auto recordAt = [&](const Tag* from) {
    while (next < tags.records.size() && first + tags.records[next] < from)
      ++next;
    return next < tags.records.size() ? first + tags.records[next] : end;
  };
  bool ended = false;
  while (p < end)
  {
    if (p->code == 999)
    {
      ++p;
      continue;
    }
    if (p->code != 0)
      fail(p->line, L"a record is expected here");
    if (p->value == "EOF")
    {
      ended = true;
      break;
    }
    if (p->value != "SECTION" || p + 1 >= end || p[1].code != 2)
      fail(p->line, L"a section is expected here");
    Section s;
    s.name = std::string(trimmed(p[1].value));
    // Room for the records the rest of the file may hold.
    s.records.reserve(tags.records.size() - std::min(tags.records.size(), next));
    p += 2;
    const Tag* recordStart = nullptr;
    bool closed = false;
    while (p < end)
    {
      const Tag* record = recordAt(p);
      if (record != p)
      {
        if (!recordStart && s.name != "HEADER")
          fail(p->line, L"an item outside a record");
        if (!recordStart)
          recordStart = p;  // the header's items form one record
        p = record;
        continue;
      }
      if (recordStart)
        s.records.push_back(Record{recordStart, p});
      if (p->value == "ENDSEC")
      {
        closed = true;
        ++p;
        break;
      }
      recordStart = p++;
    }
    if (!closed)
      fail(p < end ? p->line : (end - 1)->line, L"the section " + OdString(s.name.c_str()) + L" does not end");
    m_sections.push_back(std::move(s));
  }
  if (!ended)
    fail(tags.empty() ? 1 : tags.back().line, L"the file ends without EOF");
}

void DxfReader::read()
{
  for (const Section& s : m_sections)
    if (s.name == "HEADER")
      header(s);
  for (const Section& s : m_sections)
    if (s.name == "CLASSES")
      classes(s);
  // The units and the like first: objects may read by them.
  applyHeader();
  size_t records = 0;
  for (const Section& s : m_sections)
    records += s.records.size();
  m_pending.reserve(records);
  // Its pages are cleared on a helper thread while the records are made.
  OdLargePrefault prefault;
  prefault.add(m_pending.data(), records * sizeof(Pending));
  prefault.start();
  // Room for a stub and an id of each record, by handle while handles are
  // dense: files number their records mostly in a row.
  const OdUInt64 handles = m_pImpl->m_handseed + records;
  m_ids.setDenseLimit(2 * static_cast<OdUInt64>(records) + 4096, handles);
  m_pImpl->reserveStubs(static_cast<OdUInt32>(std::min<size_t>(records, 0xFFFFFFFFu - m_pImpl->numStubs())), handles);
  // Every object made first, then each reads its items.
  for (const Section& s : m_sections)
    if (s.name == "TABLES")
      makeTables(s);
  for (const Section& s : m_sections)
    if (s.name == "BLOCKS")
      makeBlocks(s);
  for (const Section& s : m_sections)
    if (s.name == "ENTITIES")
      makeEntities(s, OdDbObjectId());
  for (const Section& s : m_sections)
    if (s.name == "OBJECTS")
      makeObjects(s);
  prefault.end();
  // Tables, then the objects (the named dictionary tells the filing
  // version that entities read by), then the entities.
  for (int phase = 0; phase <= 3; ++phase)
  {
    if (phase == 2)
    {
      readEntities();
      continue;
    }
    for (Pending& p : m_pending)
      if (p.phase == phase)
        readItems(p);
  }
}

OdString DxfReader::text(std::string_view raw) const
{
  // Caret codes for control characters, "^ " for a caret.
  std::string s;
  if (raw.find('^') != std::string_view::npos)
  {
    s.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i)
    {
      if (raw[i] == '^' && i + 1 < raw.size())
      {
        const char c = raw[i + 1];
        if (c == ' ')
        {
          s.push_back('^');
          ++i;
          continue;
        }
        if (c >= '@' && c <= '_')
        {
          s.push_back(static_cast<char>(c - '@'));
          ++i;
          continue;
        }
      }
      s.push_back(raw[i]);
    }
    raw = s;
  }
  OdString out;
  if (m_utf8)
    out = OdString(raw.data(), static_cast<int>(raw.size()), CP_UTF_8);
  else
  {
    // Latin-1 bytes (the common code page) and \U+XXXX for the rest.
    std::wstring w;
    w.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i)
    {
      if (raw[i] == '\\' && i + 6 < raw.size() + 1 && raw.substr(i, 3) == "\\U+" && i + 7 <= raw.size())
      {
        unsigned v = 0;
        const auto r = std::from_chars(raw.data() + i + 3, raw.data() + i + 7, v, 16);
        if (r.ec == std::errc() && r.ptr == raw.data() + i + 7)
        {
          w.push_back(static_cast<wchar_t>(v));
          i += 6;
          continue;
        }
      }
      w.push_back(static_cast<wchar_t>(static_cast<unsigned char>(raw[i])));
    }
    out = OdString(w.c_str());
  }
  return out;
}

// A number without a locale or an allocation; false when the value is none.
bool DxfReader::realOf(const Tag& t, double& v)
{
  std::string_view s = trimmed(t.value);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

double DxfReader::real(const Tag& t) const
{
  double v = 0.0;
  if (!realOf(t, v))
    fail(t.line, OdString().format(L"group %d holds no number", t.code));
  return v;
}

OdInt64 DxfReader::integer(const Tag& t) const
{
  std::string_view s = trimmed(t.value);
  OdInt64 v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec == std::errc() && r.ptr != s.data() + s.size() && *r.ptr == '.')
  {
    // "1.0" where an integer belongs: some writers do that.
    const double d = real(t);
    if (d == std::floor(d) && std::fabs(d) < 9e18)
      return static_cast<OdInt64>(d);
  }
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
    fail(t.line, OdString().format(L"group %d holds no integer", t.code));
  return v;
}

// The point whose x is at x, its y and z by their codes up to the point's
// next x or subclass (z 0 when there is none); false when it has no y.
bool DxfReader::pointAt(const Tag* x, const Tag* end, OdGePoint3d& p) const
{
  const Tag* y = nullptr;
  const Tag* z = nullptr;
  for (const Tag* s = x + 1; s < end && !(y && z); ++s)
  {
    if (s->code == x->code || s->code == 100 || s->code == 1001)
      break;
    if (!y && s->code == x->code + 10)
      y = s;
    else if (!z && s->code == x->code + 20)
      z = s;
  }
  if (!y)
    return false;
  p.set(real(*x), real(*y), z ? real(*z) : 0.0);
  return true;
}

OdDbObjectId DxfReader::idOf(OdUInt64 handle) const
{
  if (!handle)
    return OdDbObjectId();
  return m_ids.find(handle);
}

void DxfReader::map(OdUInt64 handle, const OdDbObjectId& id, OdUInt32 line)
{
  if (!handle)
    return;
  if (!m_ids.insert(handle, id))
    fail(line, OdString().format(L"the handle %llX is used twice", (unsigned long long)handle));
}

OdUInt64 DxfReader::handleOf(const Record& r) const
{
  const Tag* t = r.find(r.name() == "DIMSTYLE" ? 105 : 5);
  if (!t && r.name() == "DIMSTYLE")
    t = r.find(5);
  return t ? parseHex(t->value) : 0;
}

OdString DxfReader::name(const Record& r, int code) const
{
  const Tag* t = r.find(code, true);
  return t ? text(t->value) : OdString();
}
} // namespace OdDbDxfReading

using namespace OdDbDxfReading;


namespace OdDbDxfFile
{
bool looksLikeDxf(const OdUInt8* pData, size_t size)
{
  if (size >= kBinarySentinelSize && std::memcmp(pData, kBinarySentinel, kBinarySentinelSize) == 0)
    return true;
  // The first group: "0" and "SECTION", or a comment (999).
  size_t at = 0;
  if (size >= 3 && std::memcmp(pData, "\xEF\xBB\xBF", 3) == 0)
    at = 3;
  while (at < size && (pData[at] == ' ' || pData[at] == '\t'))
    ++at;
  if (at + 3 <= size && std::memcmp(pData + at, "999", 3) == 0)
    return true;
  if (at >= size || pData[at] != '0')
    return false;
  ++at;
  while (at < size && (pData[at] == ' ' || pData[at] == '\t' || pData[at] == '\r'))
    ++at;
  if (at >= size || pData[at] != '\n')
    return false;
  ++at;
  while (at < size && (pData[at] == ' ' || pData[at] == '\t'))
    ++at;
  return size - at >= 7 && std::memcmp(pData + at, "SECTION", 7) == 0;
}

void readInto(OdDbDatabase* pDb, const OdUInt8* pData, size_t size, const OdString& fileName, const ReadParts& parts)
{
  TaggedFile file;
  tagFile(pData, size, fileName.isEmpty() ? OdString(L"DXF file") : fileName, parts.textPart, file);
  // The drawing is read into a database of its own, handed over when complete.
  OdDbDatabasePtr pNew = OdDbDatabase::createObject();
  pNew->setAppServices(pDb->appServices());
  DxfReader reader(pNew, fileName, file.binary, parts.entityRun);
  reader.sections(file.tags);
  pNew->initialize(OdDb::kMetric);
  pNew->disableUndoRecording(true);
  // Objects are read as the drawing's reader reads them: the drawing says it is loading.
  pNew->impl()->m_loading = true;
  try
  {
    reader.read();
  }
  catch (...)
  {
    pNew->impl()->m_loading = false;
    throw;
  }
  pNew->impl()->m_loading = false;
  OdDbDatabaseImpl::takeOver(pDb, pNew);
}
} // namespace OdDbDxfFile
