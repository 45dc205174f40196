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

#include "OdDbDxfCodePage.h"

namespace OdDbDxfReading
{
[[noreturn]] void refuse(const OdString& file, bool binary, OdUInt32 where, const OdString& what)
{
  throw OdError(eInvalidDrawing, OdString().format(L"%ls: %ls %u: %ls", file.c_str(), binary ? L"offset" : L"line",
                                                   where, what.c_str()));
}

// The records of a file walked in order: the first tag of a record at or
// after a tag (the records' tags are listed, the items between them are
// not walked one by one), and the records that end a run of records (a
// section's end, another section, the file's end), in file order, found on
// all threads for many.
struct DxfReader::RecordWalk
{
  RecordWalk(const Tags& tags, size_t recordPart)
    : first(tags.data()), end(first + tags.size()), at(tags.records.data()),
      numRecords(static_cast<OdUInt32>(tags.records.size())),
      part(static_cast<OdUInt32>(std::clamp<size_t>(recordPart, 1, 1u << 30))), threads(OdDbDrawingFormat::workThreads())
  {
    std::vector<std::vector<OdUInt32>> endsOfPart((numRecords + OdUInt64(part) - 1) / part);
    OdDbDrawingFormat::forBlocks(numRecords, part, threads, [&](OdUInt32 begin, OdUInt32 stop) {
      std::vector<OdUInt32>& found = endsOfPart[begin / part];
      // The names lie far apart in the text: asked for some records ahead.
      constexpr OdUInt32 kAhead = 32;
      for (OdUInt32 k = begin; k < stop; ++k)
      {
        if (k + 2 * kAhead < stop)
          __builtin_prefetch(first + at[k + 2 * kAhead]);
        if (k + kAhead < stop)
          __builtin_prefetch(first[at[k + kAhead]].value().data());
        const std::string_view name = nameOf(k);
        if (name == "SECTION" || name == "EOF" || name == "ENDSEC")
          found.push_back(k);
      }
    });
    for (const std::vector<OdUInt32>& e : endsOfPart)
      ends.insert(ends.end(), e.begin(), e.end());
  }
  // Asked in file order.
  const Tag* recordAt(const Tag* from)
  {
    while (next < numRecords && first + at[next] < from)
      ++next;
    return next < numRecords ? first + at[next] : end;
  }
  // The first record that ends a run at or after record k (numRecords for
  // none); asked in file order.
  OdUInt32 endAt(OdUInt32 k)
  {
    while (nextEnd < ends.size() && ends[nextEnd] < k)
      ++nextEnd;
    return nextEnd < ends.size() ? ends[nextEnd] : numRecords;
  }
  std::string_view nameOf(OdUInt32 k) const { return trimmed(first[at[k]].value()); }

  const Tag* const first;
  const Tag* const end;
  const OdUInt32* const at;
  const OdUInt32 numRecords;
  const OdUInt32 part;
  const unsigned threads;
  OdUInt32 next = 0;  // the record recordAt found last
  std::vector<OdUInt32> ends;
  size_t nextEnd = 0;
};

void DxfReader::sections(const Tags& tags, size_t recordPart)
{
  RecordWalk w(tags, recordPart);
  const Tag* p = w.first;
  const Tag* const end = w.end;
  bool ended = false;
  while (p < end)
  {
    if (p->code() == 999)
    {
      ++p;
      continue;
    }
    if (p->code() != 0)
    {
      // Items between sections: passed over to the next record.
      repaired(p->line(), "items outside a section skipped", L"an item outside a section");
      p = w.recordAt(p + 1);
      continue;
    }
    const std::string_view kind = trimmed(p->value());
    if (kind == "EOF")
    {
      ended = true;
      break;
    }
    if (kind != "SECTION" || p + 1 >= end || p[1].code() != 2)
    {
      // A record out of any section: passed over with what follows it up to
      // a section (or the file's end), which ends a run.
      repaired(p->line(), "records outside a section skipped",
               L"a " + OdString(std::string(kind).c_str()) + L" record outside a section");
      w.recordAt(p + 1);
      OdUInt32 k = w.endAt(w.next);
      while (k < w.numRecords && w.nameOf(k) != "SECTION" && w.nameOf(k) != "EOF")
        k = w.endAt(k + 1);
      w.next = k;
      p = k < w.numRecords ? w.first + w.at[k] : end;
      continue;
    }
    Section s;
    s.name = std::string(trimmed(p[1].value()));
    // Sections the drawing has no use for (any a writer adds) are passed
    // over whole; THUMBNAILIMAGE gives the preview picture, ACDSDATA is kept.
    const bool known = s.name == "HEADER" || s.name == "CLASSES" || s.name == "TABLES" || s.name == "BLOCKS" ||
                       s.name == "ENTITIES" || s.name == "OBJECTS";
    p += 2;
    const Tag* const body = p;
    sectionRecords(w, p, s, known);
    if (s.name == "THUMBNAILIMAGE")
      thumbnail(body, p);
    if (s.name == "ACDSDATA" && !m_dsBegin)
    {
      m_dsBegin = body;
      m_dsEnd = p > body && trimmed(p[-1].value()) == "ENDSEC" ? p - 1 : p;
    }
    if (known)
      m_sections.push_back(std::move(s));
  }
  // A file whose sections all end but that has no EOF is read as it is.
  if (!ended && m_sections.empty())
    fail(tags.empty() ? 1 : tags.back().line(), L"the file ends without EOF");
  if (!ended)
    repaired(tags.back().line(), "files without their EOF read", L"the file ends without EOF");
}

// The records of the section whose body begins at p, p then past its end;
// kept (in s) where the section is known. They are taken in pieces: one
// record, or a run of records each up to the next (filled on all threads
// for many once the section's count is known).
void DxfReader::sectionRecords(RecordWalk& w, const Tag*& p, Section& s, bool known)
{
  const Tag* const end = w.end;
  struct Piece
  {
    Record record;
    OdUInt32 from, to;
  };
  std::vector<Piece> pieces;
  size_t count = 0;
  auto add = [&](const Tag* begin, const Tag* last) {
    if (!known)
      return;
    pieces.push_back(Piece{Record(begin, last), 0, 0});
    ++count;
  };
  const Tag* recordStart = nullptr;
  bool closed = false;
  while (p < end)
  {
    const Tag* record = w.recordAt(p);
    if (record != p)
    {
      if (!recordStart && s.name != "HEADER" && known)
        repaired(p->line(), "items outside a record skipped", L"an item outside a record");
      if (!recordStart && s.name == "HEADER")
        recordStart = p;  // the header's items form one record
      p = record;
      continue;
    }
    // A run of records up to the one before the next that ends it: each
    // one up to the next taken at once.
    const OdUInt32 stop = w.endAt(w.next);
    if (stop > w.next + 1)
    {
      if (recordStart)
        add(recordStart, p);
      if (known)
      {
        pieces.push_back(Piece{Record(nullptr, nullptr), w.next, stop - 1});
        count += stop - 1 - w.next;
      }
      w.next = stop - 1;
      recordStart = w.first + w.at[w.next];
      p = recordStart + 1;
      continue;
    }
    const std::string_view name = trimmed(p->value());
    if (name == "SECTION" || name == "EOF")
    {
      // The next section begins where this one should end.
      repaired(p->line(), "sections without their end read", L"the section " + OdString(s.name.c_str()) + L" does not end");
      closed = true;
      if (recordStart)
        add(recordStart, p);
      break;
    }
    if (recordStart)
      add(recordStart, p);
    if (name == "ENDSEC")
    {
      closed = true;
      ++p;
      break;
    }
    recordStart = p++;
  }
  if (!closed && p >= end && !recordStart && pieces.empty())
  {
    // The file cut off right after a section's name: nothing of it lost.
    repaired((end - 1)->line(), "empty sections at the cut-off end of the file read",
             L"the file ends after the name of the section " + OdString(s.name.c_str()));
    closed = true;
  }
  if (!closed)
    fail(p < end ? p->line() : (end - 1)->line(), L"the section " + OdString(s.name.c_str()) + L" does not end");
  if (!known)
    return;
  // Room for the section's records alone; runs filled on all threads for many.
  s.records.resize(count);
  Record* out = s.records.data();
  for (const Piece& piece : pieces)
  {
    if (piece.from == piece.to)
    {
      *out++ = piece.record;
      continue;
    }
    const OdUInt32 from = piece.from;
    OdDbDrawingFormat::forBlocks(piece.to - from, w.part, w.threads, [&](OdUInt32 begin, OdUInt32 stop) {
      for (OdUInt32 k = begin; k < stop; ++k)
        out[k] = Record(w.first + w.at[from + k], w.first + w.at[from + k + 1]);
    });
    out += piece.to - from;
  }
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
  // Room that the entities of a long run fill on all threads.
  m_pending.reserve(records);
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
  // The new drawing's layouts, which a file without them keeps.
  const OdDbObjectId hadLayouts = m_pDb->getLayoutDictionaryId(false);
  for (const Section& s : m_sections)
    if (s.name == "OBJECTS")
      makeObjects(s);
  // Tables, then the objects (the named dictionary tells the filing
  // version that entities read by), then the entities.
  for (int phase = 0; phase <= 3; ++phase)
  {
    if (phase == 2)
    {
      readEntities();
      continue;
    }
    forNonEntities([&](Pending& p) {
      if (p.phase == phase)
        readOrSkip(p);
    });
  }
  ownedByContainers();
  layoutsKept(hadLayouts);
  blocksOfLayouts();
  applyHeaderRecords();
  olderDimensionPrecision();
  keepDsRecords();
  if (const size_t replaced = m_replacedCharacters)
    repaired(0, "characters of texts that the code page cannot read replaced by U+FFFD",
             OdString().format(L"%llu bytes of texts are no characters of the code page %hs",
                               (unsigned long long)replaced, OdDbDxfCodePage::nameOf(m_codePage)),
             replaced);
  // Kept after every read that may still change an entity.
  for (auto& kept : m_proxyGraphics)
    if (!kept.first->isErased())
      m_pImpl->m_keptProxyGraphics[kept.first] = std::move(kept.second);
  m_proxyGraphics.clear();
}

void DxfReader::repaired(OdUInt32 line, const std::string& kind, const OdString& what, size_t count)
{
  giveUpAside();  // told in order
  if (m_quiet)
    return;
  if (++m_repairs.total > kMaxRepairs)
    fail(line, OdString().format(L"more than %u records need repair: %ls", unsigned(kMaxRepairs), what.c_str()));
  auto it = std::find_if(m_repairs.counts.begin(), m_repairs.counts.end(),
                         [&](const std::pair<std::string, size_t>& c) { return c.first == kind; });
  if (it == m_repairs.counts.end())
    m_repairs.counts.emplace_back(kind, count);
  else
    it->second += count;
  if (m_repairs.first.size() < 5)
    m_repairs.first.emplace_back(line, what);
}

OdString DxfReader::faultOf(const OdError& e) const
{
  OdString text = e.description();
  const OdString prefix = m_file + L": ";
  if (text.left(prefix.getLength()) == prefix)
    text = text.mid(prefix.getLength());
  // The line (or offset) is the record's, told beside it.
  const OdString where = m_binary ? L"offset " : L"line ";
  if (text.left(where.getLength()) == where)
  {
    int i = where.getLength();
    while (i < text.getLength() && text.getAt(i) >= L'0' && text.getAt(i) <= L'9')
      ++i;
    if (text.mid(i, 2) == L": ")
      text = text.mid(i + 2);
  }
  return text;
}

void DxfReader::readOrSkip(Pending& p)
{
  try
  {
    if (readItems(p))
      return;
    keepAsProxy(p);
    return;
  }
  catch (const OdError& e)
  {
    const std::string kind(trimmed(p.record.name()));
    const OdString why = faultOf(e);
    if (p.phase == 0)
    {
      // A table record keeps its name and what it read: entities name it.
      repaired(p.record.line(), kind + " records read in part", why);
      return;
    }
    const bool keepable = keptWhenReadInPart(p) || (m_classes.count(kind) && p.followers.empty());
    if (keepable && p.reserved && !p.merged)
    {
      // An object is kept as the file has it, to be written back unchanged.
      try
      {
        keepAsProxy(p);
        repaired(p.record.line(), kind + (p.phase == 2 ? " entities kept as they are" : " objects kept as they are"), why);
        return;
      }
      catch (const OdError&)
      {
        // Not even its items can be kept: it goes.
      }
    }
    repaired(p.record.line(), kind + " records skipped", why);
  }
  // The object goes; an id kept for one never made holds a proxy, erased too.
  OdDbObjectPtr pObj = p.id.openObject(OdDb::kForWrite, true);
  if (pObj.isNull() && p.reserved && !p.id.stub()->m_pObject)
  {
    odDbNewProxy(p.phase == 2, pObj);
    m_pImpl->attach(p.id.stub(), pObj, p.owner.stub());
  }
  if (!pObj.isNull() && !pObj->isErased() && !p.merged)
    pObj->erase();
}

OdString DxfReader::usableName(const OdString& name, bool anonymous, OdUInt32 line, std::string_view kind)
{
  const OdString what = OdString(std::string(kind).c_str());
  if (name.isEmpty())
  {
    const OdString made = OdString().format(L"%ls_%u", anonymous ? L"*U" : L"$UNNAMED", line);
    repaired(line, "records without a name named", L"a " + what + L" record without a name, named " + made);
    return made;
  }
  if (OdDbSymbolTableRecord::validateName(name, anonymous) == eOk)
    return name;
  // Characters a name may not hold become "_"; spaces at its ends go.
  OdString made = name;
  made.trimLeft(L' ');
  made.trimRight(L' ');
  for (int i = (anonymous && made.getAt(0) == L'*') ? 1 : 0; i < made.getLength(); ++i)
  {
    const OdChar c = made.getAt(i);
    if (c < 0x20 || wcschr(L"<>/\\\":;?*|,=`", c))
      made.setAt(i, L'_');
  }
  if (made.isEmpty())
    made = OdString().format(L"$UNNAMED_%u", line);
  if (made.getLength() > 255)
    made = made.left(255);
  repaired(line, "records renamed", L"the " + what + L" name \"" + name + L"\" made " + made);
  return made;
}

void DxfReader::keepDsRecords()
{
  auto& records = m_pImpl->m_dsRecords;
  records.clear();
  // A record naming an object the drawing does not have goes.
  bool orphan = false;
  for (const Tag* t = m_dsBegin; t && t < m_dsEnd; ++t)
  {
    if (t->code() == 0 || records.empty())
    {
      if (orphan)
        records.pop_back();
      orphan = false;
      records.emplace_back();
    }
    OdDbDatabaseImpl::KeptDsRecord& record = records.back();
    if (t->code() == 999)
      continue;
    // A record of an object the file does not have goes whole, below.
    std::string value = t->code() == 320 ? std::string() : keptValue(*t);
    if (t->code() == 320)
    {
      const OdDbObjectId id = idOf(parseHex(t->value()));
      orphan = orphan || id.isNull();
      if (!id.isNull())
      {
        value = std::string(id.getHandle().ascii().toUtf8());
        if (!record.pEntity)
          record.pEntity = id.stub();
      }
    }
    record.items.emplace_back(t->code(), std::move(value));
  }
  if (orphan)
    records.pop_back();
}

OdString DxfReader::repairSummary() const
{
  if (!m_repairs.total)
    return OdString();
  OdString text = m_file + L": read with repairs: ";
  for (size_t i = 0; i < m_repairs.counts.size(); ++i)
    text += OdString().format(L"%ls%llu %ls", i ? L", " : L"", (unsigned long long)m_repairs.counts[i].second,
                              OdString(m_repairs.counts[i].first.c_str()).c_str());
  text += m_binary ? L". First at offset " : L". First at line ";
  for (size_t i = 0; i < m_repairs.first.size(); ++i)
    text += OdString().format(L"%ls%u: %ls", i ? L"; " : L"", m_repairs.first[i].first, m_repairs.first[i].second.c_str());
  return text + L".";
}

OdString DxfReader::text(std::string_view raw) const
{
  if (raw.size() > kMaxValueBytes)
    throw OdError(eInvalidDrawing, OdString().format(L"a text of %llu bytes, more than any value may",
                                                     (unsigned long long)raw.size()));
  // Caret codes for control characters (not "^@": a text holds no zero
  // character); "^ " for a caret where a caret alone would read otherwise
  // (before a space or a code letter), else a caret and a space as other
  // programs write them.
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
          const char after = i + 2 < raw.size() ? raw[i + 2] : '\0';
          s.push_back('^');
          if (after == ' ' || (after >= 'A' && after <= '_'))
            ++i;
          continue;
        }
        if (c >= 'A' && c <= '_')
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
  return decoded(raw);
}

OdString DxfReader::decoded(std::string_view raw) const
{
  // UTF-8 (from the 2007 generation on), else the code page the header
  // names; \U+XXXX for any character in all. A text ends at a zero.
  // Plain ASCII without a backslash reads as its bytes in either.
  const std::string_view ended = raw.substr(0, raw.find('\0'));
  if (std::none_of(ended.begin(), ended.end(),
                   [](char c) { return c == '\\' || static_cast<unsigned char>(c) >= 0x80; }))
  {
    OdChar small[64];
    std::wstring large;
    OdChar* wide = small;
    if (ended.size() > sizeof small / sizeof *small)
    {
      large.resize(ended.size());
      wide = &large[0];
    }
    std::copy(ended.begin(), ended.end(), wide);
    return OdString(wide, static_cast<int>(ended.size()));
  }
  std::wstring w;
  if (m_utf8)
    w = OdString(raw.data(), static_cast<int>(raw.size()), CP_UTF_8).c_str();
  else if (std::any_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
  {
    // Bytes the code page has no character for (a lead byte without its
    // trail) become U+FFFD, counted to be told once.
    size_t replaced = 0;
    w = OdDbDxfCodePage::toWide(raw, m_codePage, replaced);
    if (replaced)
      giveUpAside();
    if (!m_quiet)
      m_replacedCharacters += replaced;
  }
  else
  {
    w.reserve(raw.size());
    for (char c : raw)
      w.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  }
  if (w.find(L"\\U+") == std::wstring::npos)
    return OdString(w.c_str());
  std::wstring decoded;
  decoded.reserve(w.size());
  for (size_t i = 0; i < w.size(); ++i)
  {
    if (w.compare(i, 3, L"\\U+") == 0 && i + 7 <= w.size())
    {
      unsigned v = 0;
      bool hex = true;
      for (size_t k = i + 3; k < i + 7 && hex; ++k)
      {
        const wchar_t c = w[k];
        const int d = c >= L'0' && c <= L'9' ? c - L'0' : c >= L'a' && c <= L'f' ? c - L'a' + 10
                      : c >= L'A' && c <= L'F' ? c - L'A' + 10 : -1;
        hex = d >= 0;
        v = v * 16 + static_cast<unsigned>(d < 0 ? 0 : d);
      }
      if (hex && v)
      {
        decoded.push_back(static_cast<wchar_t>(v));
        i += 6;
        continue;
      }
    }
    decoded.push_back(w[i]);
  }
  return OdString(decoded.c_str());
}

// The number of any spelling from_chars reads, the general way.
bool DxfReader::generalReal(std::string_view value, double& v)
{
  const std::string_view s = numeral(value);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

double DxfReader::real(const Tag& t) const
{
  double v = 0.0;
  if (!realOf(t, v))
    fail(t.line(), OdString().format(L"group %d holds no number", t.code()));
  return v;
}

bool DxfReader::integerOf(const Tag& t, OdInt64& v)
{
  std::string_view s = numeral(t.value());
  v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec == std::errc() && r.ptr != s.data() + s.size() && *r.ptr == '.')
  {
    // "1.0" where an integer belongs: some writers do that.
    double d = 0.0;
    if (realOf(t, d) && d == std::floor(d) && std::fabs(d) < 9e18)
    {
      v = static_cast<OdInt64>(d);
      return true;
    }
  }
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

OdInt64 DxfReader::integer(const Tag& t) const
{
  OdInt64 v = 0;
  if (!integerOf(t, v))
    fail(t.line(), OdString().format(L"group %d holds no integer", t.code()));
  return v;
}

OdInt64 DxfReader::itemInteger(const Tag& t)
{
  OdInt64 v = 0;
  if (integerOf(t, v))
    return v;
  const std::string_view s = numeral(t.value());
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr == s.data())
    fail(t.line(), OdString().format(L"group %d holds no integer", t.code()));
  repaired(t.line(), "integers read from their leading digits",
           OdString().format(L"group %d holds \"%ls\", read as %lld", t.code(), text(s).c_str(), (long long)v));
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
    if (s->code() == x->code() || s->code() == 100 || s->code() == 1001)
      break;
    if (!y && s->code() == x->code() + 10)
      y = s;
    else if (!z && s->code() == x->code() + 20)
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
  // A handle used twice names the first of its objects; the others take new ones.
  if (!m_ids.insert(handle, id))
    repaired(line, "handles used twice renumbered",
             OdString().format(L"the handle %llX is used twice", (unsigned long long)handle));
}

OdUInt64 DxfReader::handleOf(const Record& r) const
{
  const Tag* t = r.find(r.name() == "DIMSTYLE" ? 105 : 5);
  if (!t && r.name() == "DIMSTYLE")
    t = r.find(5);
  return t ? parseHex(t->value()) : 0;
}

OdString DxfReader::name(const Record& r, int code) const
{
  const Tag* t = r.find(code, true);
  return t ? text(t->value()) : OdString();
}
} // namespace OdDbDxfReading

using namespace OdDbDxfReading;


namespace
{
// A text of 16 or 32 bits a character, as its byte-order mark says.
struct WideText
{
  int unit = 0;  // bytes a unit: 2, 4, or 0 for none
  bool bigEndian = false;
  const char* name = "";
};
WideText wideTextOf(const OdUInt8* p, size_t n)
{
  if (n >= 4 && p[0] == 0xFF && p[1] == 0xFE && p[2] == 0 && p[3] == 0)
    return WideText{4, false, "UTF-32LE"};
  if (n >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 0xFE && p[3] == 0xFF)
    return WideText{4, true, "UTF-32BE"};
  if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE)
    return WideText{2, false, "UTF-16LE"};
  if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF)
    return WideText{2, true, "UTF-16BE"};
  return WideText();
}

OdUInt32 unitAt(const OdUInt8* p, const WideText& w)
{
  OdUInt32 v = 0;
  for (int k = 0; k < w.unit; ++k)
    v |= OdUInt32(p[k]) << (8 * (w.bigEndian ? w.unit - 1 - k : k));
  return v;
}

void appendUtf8(OdUInt32 c, std::string& out)
{
  if (c < 0x80)
    out.push_back(static_cast<char>(c));
  else if (c < 0x800)
  {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  else if (c < 0x10000)
  {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  else
  {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The UTF-8 text of a wide text after its mark; the offset of the first
// unit that is no character (or of a part of a unit at the end), or size
// when all are.
size_t utf8Of(const OdUInt8* p, size_t size, const WideText& w, std::string& out)
{
  out.reserve(size / static_cast<size_t>(w.unit));
  size_t at = static_cast<size_t>(w.unit);
  for (; at + static_cast<size_t>(w.unit) <= size; at += static_cast<size_t>(w.unit))
  {
    OdUInt32 c = unitAt(p + at, w);
    if (w.unit == 2 && c >= 0xD800 && c < 0xDC00 && at + 4 <= size)
    {
      const OdUInt32 low = unitAt(p + at + 2, w);
      if (low >= 0xDC00 && low < 0xE000)
      {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        at += 2;
      }
    }
    if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF || c == 0)
      return at;
    appendUtf8(c, out);
  }
  return at;
}

// Whether the text begins like a DXF file: the first group "0" and
// "SECTION", or a comment (999); with partial, a text that ends on the way
// there does too (the head of a longer file).
bool beginsLikeDxf(const OdUInt8* pData, size_t size, bool partial)
{
  size_t at = 0;
  if (size >= 3 && std::memcmp(pData, "\xEF\xBB\xBF", 3) == 0)
    at = 3;
  auto ended = [&](size_t n) { return partial && at + n > size; };
  auto matches = [&](const char* text) {
    const size_t n = std::strlen(text);
    const size_t have = std::min(n, size - std::min(at, size));
    return std::memcmp(pData + at, text, have) == 0 && (have == n || partial);
  };
  while (at < size && (pData[at] == ' ' || pData[at] == '\t'))
    ++at;
  if (matches("999"))
    return true;
  if (ended(1))
    return true;
  if (at >= size || pData[at] != '0')
    return false;
  ++at;
  while (at < size && (pData[at] == ' ' || pData[at] == '\t' || pData[at] == '\r'))
    ++at;
  if (ended(1))
    return true;
  if (at >= size || pData[at] != '\n')
    return false;
  ++at;
  while (at < size && (pData[at] == ' ' || pData[at] == '\t'))
    ++at;
  return matches("SECTION");
}

void readText(OdDbDatabase* pDb, const OdUInt8* pData, size_t size, const OdString& fileName,
              const OdDbDxfFile::ReadParts& parts, bool utf8)
{
  TaggedFile file;
  tagFile(pData, size, fileName.isEmpty() ? OdString(L"DXF file") : fileName, parts.textPart, file);
  // The drawing is read into a database of its own, handed over when complete.
  OdDbDatabasePtr pNew = OdDbDatabase::createObject();
  pNew->setAppServices(pDb->appServices());
  DxfReader reader(pNew, fileName, file.binary, parts.entityRun);
  reader.readPlainInserts(parts.plainInserts);
  reader.readPlainEntities(parts.plainEntities);
  if (utf8)
    reader.textsInUtf8();
  reader.sections(file.tags, parts.recordPart);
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
  // What was repaired is told once; the file itself stays as it is.
  const OdString summary = reader.repairSummary();
  if (!summary.isEmpty() && pDb->appServices())
    pDb->appServices()->warning(summary);
}
} // namespace

namespace OdDbDxfFile
{
bool looksLikeDxf(const OdUInt8* pData, size_t size)
{
  if (size >= kBinarySentinelSize && std::memcmp(pData, kBinarySentinel, kBinarySentinelSize) == 0)
    return true;
  // A text of 16 or 32 bits a character: its head as ASCII, which may end
  // on the way (the head of a file may be short).
  const WideText w = wideTextOf(pData, size);
  if (!w.unit)
    return beginsLikeDxf(pData, size, false);
  std::vector<OdUInt8> head;
  for (size_t at = static_cast<size_t>(w.unit); at + static_cast<size_t>(w.unit) <= size && head.size() < 64;
       at += static_cast<size_t>(w.unit))
  {
    const OdUInt32 c = unitAt(pData + at, w);
    head.push_back(c < 0x80 ? static_cast<OdUInt8>(c) : OdUInt8('?'));
  }
  return beginsLikeDxf(head.data(), head.size(), true);
}

void readInto(OdDbDatabase* pDb, const OdUInt8* pData, size_t size, const OdString& fileName, const ReadParts& parts)
{
  // A file in UTF-16 or UTF-32 (other programs write some): read as its
  // text; one with the mark of UTF-8 has its texts in it, whatever the version.
  const WideText w = wideTextOf(pData, size);
  if (!w.unit)
    return readText(pDb, pData, size, fileName, parts, size >= 3 && std::memcmp(pData, "\xEF\xBB\xBF", 3) == 0);
  std::string text;
  const size_t bad = utf8Of(pData, size, w, text);
  if (bad < size)
    refuse(fileName.isEmpty() ? OdString(L"DXF file") : fileName, true, static_cast<OdUInt32>(bad),
           OdString().format(L"a file in %hs holds no character there", w.name));
  readText(pDb, reinterpret_cast<const OdUInt8*>(text.data()), text.size(), fileName, parts, true);
}
} // namespace OdDbDxfFile
