/*
 * Reads and writes STEP physical files (ISO 10303-21) and adds the IFC lookups, host services and
 * start-up count on top. A read maps the file, parses its header and then merely indexes the data
 * section: an instance becomes a record with its number, entity and byte range, and its values are
 * parsed from those bytes later, so the model holds on to the source. Long sections are indexed in
 * parts on threads and joined in file order. Instances that cannot be read are left out and
 * reported instead of failing the read. Writing goes over the records by number and takes values
 * from parsed rows or straight from the source bytes.
 */
#include "OdIfcFile.h"

#include "OdDAIModelData.h"
#include "OdParallelFor.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

using namespace OdDAI;
using namespace OdDAI::detail;

namespace
{
// A file's bytes, mapped when possible and else read into m_copy. The QFile is a member because
// destroying it would unmap the bytes that the records' offsets point into.
class MappedSource : public Source
{
public:
  bool open(const QString& path)
  {
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
      return false;
    const qint64 size = m_file.size();
    if (size > 0)
      m_map = m_file.map(0, size);
    // No mapping exists for an empty file or where the system refuses one; reading the whole file
    // covers both.
    if (m_map)
      m_size = std::size_t(size);
    else
    {
      m_copy = m_file.readAll();
      m_size = std::size_t(m_copy.size());
    }
    return true;
  }
  const char* data() const override { return m_map ? reinterpret_cast<const char*>(m_map) : m_copy.constData(); }
  std::size_t size() const override { return m_size; }

private:
  QFile m_file;
  uchar* m_map = nullptr;
  QByteArray m_copy;
  std::size_t m_size = 0;
};

class BufferSource : public Source
{
public:
  // QByteArray copies the bytes here, so the caller may free its buffer once readBuffer returns,
  // though values are parsed from the source later.
  BufferSource(const char* data, std::size_t size) : m_bytes(data, int(size)) {}
  const char* data() const override { return m_bytes.constData(); }
  std::size_t size() const override { return std::size_t(m_bytes.size()); }

private:
  QByteArray m_bytes;
};

// Header values have no references.
class NoRefs : public RefResolver
{
public:
  Record* resolve(std::uint64_t) override { return nullptr; }
};

OdAnsiString utf8(const OdString& s) { return OdAnsiString(s.toQString().toUtf8().constData()); }

// A missing parameter, or one that is not a string such as $, reads as empty text, so short header
// entities do no harm.
OdAnsiString textAt(const std::vector<Value>& v, std::size_t i)
{
  return i < v.size() && v[i].kind() == Value::kString ? utf8(v[i].asString()) : OdAnsiString();
}

OdArray<OdAnsiString> textsAt(const std::vector<Value>& v, std::size_t i)
{
  OdArray<OdAnsiString> out;
  if (i < v.size())
    for (const Value& item : v[i].items())
      if (item.kind() == Value::kString)
        out.append(utf8(item.asString()));
  return out;
}

// A cursor with the first fault found and its place. begin is the start of the whole file even for
// a reader that starts in the middle, because position() counts lines from there.
struct Reader
{
  Reader(const char* b, const char* e) : c(b, e), begin(b) {}
  StepCursor c;
  const char* begin;
  std::string error;
  const char* errorAt = nullptr;

  bool fail(const char* at, const std::string& what)
  {
    // The first fault is kept because later ones tend to follow from it. The answer is false in
    // either case, so callers can write "return fail(...)".
    if (!errorAt)
    {
      errorAt = at;
      error = what;
    }
    return false;
  }
  bool syntax()
  {
    // Passes on the cursor's own fault; where it marked no place, the current one is used.
    return fail(c.error ? c.error : c.p, c.message);
  }
  bool blanks() { return skipBlanks(c) || syntax(); }
  // Skips blanks, then consumes the word when all of it is there. A miss records no fault and
  // leaves the cursor after the blanks, so several words can be tried in turn. What follows the
  // word is not looked at: "DATA" matches in "DATA;" and in "DATA(".
  bool keyword(const char* word)
  {
    if (!blanks())
      return false;
    if (c.p >= c.end || *c.p != word[0])
      return false;
    const std::size_t n = std::strlen(word);
    if (std::size_t(c.end - c.p) < n || std::memcmp(c.p, word, n) != 0)
      return false;
    c.p += n;
    return true;
  }
  std::string_view name()
  {
    const char* s = c.p;
    while (c.p < c.end && isNameChar(*c.p))
      ++c.p;
    return std::string_view(s, std::size_t(c.p - s));
  }
  std::string position(const char* at) const
  {
    int line = 1, column = 1;
    for (const char* q = begin; q < at; ++q)
    {
      if (*q == '\n')
      {
        ++line;
        column = 1;
      }
      else
        ++column;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
  }
};
} // namespace

namespace OdDAI
{
OdHeaderSection::OdHeaderSection()
  : m_description(OdRxObjectImpl<FileDescription>::createObject()), m_name(OdRxObjectImpl<FileName>::createObject()),
    m_schema(OdRxObjectImpl<FileSchema>::createObject())
{
}

void OdHeaderSection::substituteEntity(int type, const OdHeaderEntityPtr& entity) { m_substitutes[type] = entity; }

OdHeaderEntityPtr OdHeaderSection::getEntityByType(int type) const
{
  // A substitute set for a type hides the built-in entity of that type; a type that is neither
  // gives null.
  const auto substitute = m_substitutes.find(type);
  if (substitute != m_substitutes.end())
    return substitute->second;
  switch (type)
  {
  case OdHeaderEntity::kFileDescription: return OdHeaderEntityPtr(m_description.get());
  case OdHeaderEntity::kFileName: return OdHeaderEntityPtr(m_name.get());
  case OdHeaderEntity::kFileSchema: return OdHeaderEntityPtr(m_schema.get());
  default: return OdHeaderEntityPtr();
  }
}
} // namespace OdDAI

OdStepFile::OdStepFile() : m_header(OdRxObjectImpl<OdHeaderSection>::createObject()) {}
OdStepFile::~OdStepFile() = default;

void OdStepFile::initialize(const Schema* schema, const char* schemaName)
{
  // Model and header are both replaced, so what the file held before is dropped. kOdRxObjAttach
  // takes over the new object's first reference instead of adding another, which would leak it.
  m_model = OdDAI::ModelPtr(new OdRxObjectImpl<Model>(), kOdRxObjAttach);
  m_model->setSchema(schema, schemaName);
  m_header = OdRxObjectImpl<OdHeaderSection>::createObject();
  if (schema)
    m_header->fileSchema()->schemaIdentifiers.append(m_model->underlyingSchemaName());
}

OdDAI::ModelPtr OdStepFile::getModel(int mode) const
{
  // The mode is set on the one shared model, not on a copy: the last mode asked for holds for
  // everyone with a pointer to it.
  if (m_model)
    m_model->setMode(mode);
  return m_model;
}

std::vector<std::string> OdStepFile::warnings() const
{
  // Warnings found while attributes are parsed on demand join those of the read.
  std::vector<std::string> all = m_readWarnings;
  if (m_model)
    all.insert(all.end(), m_model->data()->warnings.begin(), m_model->data()->warnings.end());
  return all;
}

OdResult OdStepFile::readFile(const OdString& path)
{
  auto source = std::make_shared<MappedSource>();
  if (!source->open(path.toQString()))
  {
    // A file that cannot be opened drops the model read before, as a failed parse does in
    // readSource.
    m_model = nullptr;
    m_error = OdString(L"cannot open ") + path;
    return eFileReadError;
  }
  return readSource(source);
}

OdResult OdStepFile::readBuffer(const char* data, std::size_t size)
{
  return readSource(std::make_shared<BufferSource>(data, size));
}

namespace
{
// The index pass's warnings: the first hundred of each kind in file order, and the counts.
struct IndexNotes
{
  // Full counts, which go on past the hundred texts of each kind that the list keeps.
  int unknown = 0, shortOnes = 0;
  std::vector<std::pair<bool, std::string>> list; // (of an unknown entity, text)
  // Instances that could not be read, left out: how many, the first one's fault and place;
  // cut: the file ends before its data section does.
  int skipped = 0;
  std::string firstSkipped;
  const char* firstSkippedAt = nullptr;
  bool cut = false;
  // Joins the notes of a later part; call it in file order, or the first skipped instance and the
  // first hundred warnings would be the wrong ones.
  void append(const IndexNotes& o)
  {
    if (skipped == 0 && o.skipped > 0)
    {
      firstSkipped = o.firstSkipped;
      firstSkippedAt = o.firstSkippedAt;
    }
    skipped += o.skipped;
    cut = cut || o.cut;
    // The limit runs on from the counts so far: with 95 unknown entities here and 10 in o, the
    // first 5 texts are taken (96 to 100) and the count becomes 105.
    int u = unknown, s = shortOnes;
    for (const auto& w : o.list)
      if ((w.first ? ++u : ++s) <= 100)
        list.push_back(w);
    unknown += o.unknown;
    shortOnes += o.shortOnes;
  }
};

// The instances of the data section from one place on: until one ends at or past
// stop (the next part's start), "ENDSEC;" or the first fault.
struct IndexRun
{
  // Where a run ended: at or past the next part's start, at the section's end (or the file's, when
  // cut short), or at a fault outside an instance.
  enum How { kAtStop, kEndSection, kFault };
  IndexRun(const char* begin, const char* end) : r(begin, end) {}
  Reader r;
  const char* start = nullptr;
  How how = kFault;
  std::uint64_t maxNumber = 0;
  // Declared before records, which is built on it, so that it is also destroyed after them.
  Arena arena;
  RecordStore records{arena};
  // Keyed by the record's address, as is the number table, so joining runs relies on records
  // staying where they are.
  std::unordered_map<const Record*, std::string> rawNames;
  IndexNotes notes;
};

// After an instance from at that cannot be read (r's fault): counted, the first one's fault
// kept, r's fault cleared and its place set to the next instance or "ENDSEC;" after a ';';
// false when none follows (the file is cut short).
bool skipInstance(Reader& r, const char* at, IndexNotes& notes)
{
  if (notes.skipped++ == 0)
  {
    notes.firstSkippedAt = r.errorAt ? r.errorAt : at;
    notes.firstSkipped = r.error;
  }
  // The fault has to be cleared: fail() would keep it in place of the next instance's, and
  // readSource rejects a file whose reader still holds one.
  r.errorAt = nullptr;
  r.error.clear();
  r.c.error = nullptr;
  r.c.message.clear();
  const char* const end = r.c.end;
  // The search starts at the instance itself, not at the fault, since an unclosed string may have
  // carried the cursor over many good instances. In "#5=A('x;\n#6=B();" it resumes at #6.
  for (const char* p = at; p < end;)
  {
    const char* semi = static_cast<const char*>(std::memchr(p, ';', std::size_t(end - p)));
    if (!semi)
      break;
    p = semi + 1;
    while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
      ++p;
    // A ';' counts when an instance or the section's end follows it, so most semicolons inside
    // texts are passed over.
    if (p < end && (*p == '#' || (end - p >= 7 && std::memcmp(p, "ENDSEC;", 7) == 0)))
    {
      r.c.p = p;
      return true;
    }
  }
  // Nothing to resume at: the cursor goes to the end and the section counts as cut.
  r.c.p = end;
  notes.cut = true;
  return false;
}

// Indexes from r's place on. An instance that cannot be read, or whose number is used
// before, is left out (skipInstance); a data section cut short ends as if closed there.
// With checkNumbers each number is tested and entered in the
// model as it comes (the instances go to the model's records); else the caller enters them.
IndexRun::How indexInstances(Reader& r, ModelData* md, const char* stop, bool checkNumbers, RecordStore& records,
                             std::unordered_map<const Record*, std::string>& rawNames, IndexNotes& notes,
                             std::uint64_t* maxNumber)
{
  // Offsets are measured from the start of the source, not of a part, so records of different runs
  // need no adjusting when joined.
  const char* const base = md->source->data();
  // The keys are views into the source bytes, so no name is copied. Unknown names are stored with
  // a null entity, which spares a second schema search for them too.
  std::unordered_map<std::string_view, const Entity*> names;
  // The names met last, by a cheap hash of their length and letters, before the table.
  struct Recent
  {
    std::string_view name;
    const Entity* entity = nullptr;
  };
  // One slot per hash value; a clash overwrites the slot, and the full name is compared on a hit,
  // so it costs a table lookup and cannot give the wrong entity.
  Recent recent[64];
  // r.fail() answers false: "if (fault && !r.fail(...)) goto unreadable;" leaves the instance out.
  for (;;)
  {
    if (!r.blanks())
      return IndexRun::kFault;
    // Tested after the blanks, so a run that ends cleanly stands exactly on the next part's start.
    // Standing past it tells indexData that the start was guessed inside an instance.
    if (stop && r.c.p >= stop)
      return IndexRun::kAtStop;
    if (r.keyword("ENDSEC;"))
      return IndexRun::kEndSection;
    // Kept for skipInstance, which looks for the next instance from here.
    const char* at = r.c.p;
    if (r.c.p >= r.c.end)
    {
      notes.cut = true;
      return IndexRun::kEndSection;
    }
    {
      if (*r.c.p != '#' && !r.fail(at, "an instance \"#n=\" or \"ENDSEC;\" expected"))
        goto unreadable;
      ++r.c.p;
      std::uint64_t number = 0;
      if ((!readDecimal(r.c.p, r.c.end, number) || number == 0) && !r.fail(at, "malformed instance number"))
        goto unreadable;
      // Without checkNumbers the other parts' numbers are not in the table yet, so indexData looks
      // for duplicates when it joins them.
      if ((checkNumbers && md->resolve(number)) &&
          !r.fail(at, "instance number #" + std::to_string(number) + " used twice"))
        goto unreadable;
      if (!r.keyword("=") && !r.fail(r.c.p, "'=' expected"))
        goto unreadable;
      if (!r.blanks())
        goto unreadable;
      const char* nameAt = r.c.p;
      const std::string_view name = r.name();
      const Entity* entity = nullptr;
      if (!name.empty())
      {
        const std::size_t n = name.size();
        // For IFCWALL: 7 * 7 + 'L' (76) * 5 + 'W' (87) = 516, and 516 & 63 gives slot 4.
        Recent& slot = recent[(n * 7 + std::size_t(name[n - 1]) * 5 + std::size_t(name[n / 2])) & 63];
        if (slot.name == name)
          entity = slot.entity;
        else
        {
          const auto it = names.find(name);
          if (it != names.end())
            entity = it->second;
          else
          {
            const NamedType* t = md->schema->find(name.data(), name.size());
            // A name the schema knows as some other type, not an entity, is treated as unknown.
            entity = t && t->namedKind() == NamedType::kEntity ? static_cast<const Entity*>(t) : nullptr;
            names.emplace(name, entity);
          }
          slot.name = name;
          slot.entity = entity;
        }
        if (!r.blanks())
          goto unreadable;
        if ((r.c.p >= r.c.end || *r.c.p != '(') &&
            !r.fail(r.c.p, r.c.p >= r.c.end ? "the file ends inside an instance" : "'(' expected"))
          goto unreadable;
      }
      else if (r.c.p >= r.c.end || *r.c.p != '(')
      {
        r.fail(nameAt, r.c.p >= r.c.end ? "the file ends inside an instance" : "an entity name expected");
        goto unreadable;
      }
      // The kept range starts at the opening parenthesis and ends after the closing one; a parser
      // run over it later sees a whole parameter list.
      const char* params = r.c.p;
      int count = 0;
      if (name.empty())
      {
        // A complex instance "(A(...)B(...))": kept as written.
        ++r.c.p;
        // Reads name and list pairs up to the outer ')'. The parts are checked for form but not
        // looked up, so the record gets no entity and an empty raw name, and the writer puts the
        // text back unchanged.
        for (;;)
        {
          if (!r.blanks())
            goto unreadable;
          if (r.c.p < r.c.end && *r.c.p == ')')
          {
            ++r.c.p;
            break;
          }
          const std::string_view part = r.name();
          if ((part.empty() || !r.blanks() || r.c.p >= r.c.end || *r.c.p != '(') &&
              !r.fail(r.c.p, r.c.p >= r.c.end ? "the file ends inside an instance" : "malformed complex instance"))
            goto unreadable;
          int n = 0;
          if (!checkParameterList(r.c, n) && !r.syntax())
            goto unreadable;
        }
      }
      else if (!checkParameterList(r.c, count))
      {
        r.syntax();
        goto unreadable;
      }
      const char* paramsEnd = r.c.p;
      if (!r.keyword(";") && !r.fail(r.c.p, r.c.p >= r.c.end ? "the file ends inside an instance" : "';' expected"))
        goto unreadable;
      // The record stores its length in 32 bits; a longer instance would be cut off silently.
      if (std::uint64_t(paramsEnd - params) > 0xFFFFFFFFu && !r.fail(params, "an instance longer than 4 GiB"))
        goto unreadable;
      // Made after the last check, so an instance that is left out leaves no half-filled record
      // behind.
      Record& rec = records.emplace_back();
      // The place within this store; for a part's own store, indexData later turns it into the
      // place within the model.
      rec.ordinal = std::uint32_t(records.size() - 1);
      rec.entity = entity;
      rec.model = md;
      rec.number = number;
      // kParsed stays unset: the values are still text, found by offset and length. The writer
      // passes over records without kAppended.
      rec.flags = Record::kAppended;
      rec.offset = std::uint64_t(params - base);
      rec.length = std::uint32_t(paramsEnd - params);
      if (!entity)
      {
        rawNames.emplace(&rec, std::string(name));
        if (++notes.unknown <= 100)
          notes.list.emplace_back(true, "#" + std::to_string(number) + ": entity " +
                                          (name.empty() ? std::string("(complex)") : std::string(name)) + " is not in the schema; kept as written");
      }
      else if (count < entity->attributeCount())
      {
        // Too few parameters make a warning and the record is kept; formatInstance fills the gap
        // when it writes.
        if (++notes.shortOnes <= 100)
          notes.list.emplace_back(false, "#" + std::to_string(number) + ": " + std::to_string(count) + " of the " +
                                           std::to_string(entity->attributeCount()) + " attributes of " + entity->name().c_str() +
                                           "; the missing ones read as unset");
      }
      // Entered at once, so that the next instance's check sees this number.
      if (checkNumbers)
        md->addNumber(&rec);
      if (maxNumber && number > *maxNumber)
        *maxNumber = number;
      continue;
    }
  unreadable:
    // False means that no further instance was found; the section then ends as if closed, and what
    // was indexed is kept.
    if (!skipInstance(r, at, notes))
      return IndexRun::kEndSection;
  }
}

// The start of the first instance after a ';' at or after p ("...;\n#"), null when none.
const char* nextInstanceStart(const char* p, const char* end)
{
  // The answer is a guess, since the ';' may lie inside a string or comment; indexData takes it up
  // when the part before ends there.
  while (p < end)
  {
    const char* semi = static_cast<const char*>(std::memchr(p, ';', std::size_t(end - p)));
    if (!semi)
      return nullptr;
    p = semi + 1;
    while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
      ++p;
    if (p < end && *p == '#')
      return p;
  }
  return nullptr;
}

// The instances of the data section, from r's place to its "ENDSEC;". A section of two parts
// or more is split at instance starts guessed from the text and the parts indexed on threads,
// then joined in file order: a part is taken only when the one before ended exactly at its
// start (so its guess was no place inside a string or comment), the text between is indexed
// again. The numbers are entered on threads too; when one is used twice, or a part ends in a
// fault, they are entered again one by one and the first fault is found as on one thread.
bool indexData(Reader& r, ModelData* md, std::size_t partBytes, int threads, IndexNotes& notes)
{
  const char* const begin = r.begin;
  const char* const end = r.c.end;
  const std::size_t bytes = std::size_t(end - r.c.p);
  // A partBytes of 0 turns splitting off. With 4 MiB a part, a section of 10 MiB gives 2 parts and
  // one of 7 MiB gives 1, which is read on this thread.
  const std::size_t parts = partBytes ? std::min<std::size_t>(bytes / partBytes, 1024) : 0;
  if (parts >= 2 && threads <= 0)
  {
    threads = idleThreads();
  }
  // On one thread the records go straight into the model and numbers are checked as they come, so
  // nothing is left to join.
  if (parts < 2 || threads < 2)
    return indexInstances(r, md, nullptr, true, md->records, md->rawNames, notes, nullptr) == IndexRun::kEndSection;
  std::vector<const char*> starts{r.c.p};
  for (std::size_t k = 1; k < parts; ++k)
  {
    // Searching from past the last start keeps the starts rising when one long instance covers
    // several of the even split points; otherwise the same start could be listed twice.
    const char* s = nextInstanceStart(std::max(r.c.p + bytes / parts * k, starts.back() + 1), end);
    if (!s)
      break;
    starts.push_back(s);
  }
  threads = std::min(threads, omp_get_max_threads());
  // Runs work(0) .. work(count - 1) on the threads; the first exception is raised after.
  auto onThreads = [&](std::size_t count, auto&& work) {
    odParallelFor(std::size_t(0), count, work, 0, int(std::min<std::size_t>(count, std::size_t(threads))), 1);
  };
  const std::size_t n = starts.size();
  std::vector<std::unique_ptr<IndexRun>> runs(n);
  onThreads(n, [&](std::size_t k) {
    // The reader gets the whole file's bounds: its last instance may reach beyond the next start,
    // and fault places are counted from the file's beginning.
    auto run = std::make_unique<IndexRun>(begin, end);
    run->r.c.p = run->start = starts[k];
    // With checkNumbers off the run reads the model's source and schema and writes to its own
    // stores, so the parts need no lock.
    run->how = indexInstances(run->r, md, k + 1 < n ? starts[k + 1] : nullptr, false, run->records, run->rawNames, run->notes,
                              &run->maxNumber);
    runs[k] = std::move(run);
  });

  // The runs in file order, each from where the one before ended.
  std::vector<IndexRun*> chain;
  std::vector<std::unique_ptr<IndexRun>> again;
  const char* at = r.c.p;
  for (std::size_t k = 0;;)
  {
    // With starts at 0, 50 and 100, a first run that ends at 50 is followed by the second part as
    // it is. If it ends at 62 instead, the part from 50 is dropped and the text from 62 up to 100
    // is indexed again.
    while (k < n && starts[k] < at)
      ++k; // begun inside what is read already
    if (k < n && starts[k] == at)
      chain.push_back(runs[k++].get());
    else
    {
      again.push_back(std::make_unique<IndexRun>(begin, end));
      IndexRun* run = again.back().get();
      run->r.c.p = run->start = at;
      run->how = indexInstances(run->r, md, k < n ? starts[k] : nullptr, false, run->records, run->rawNames, run->notes,
                                &run->maxNumber);
      chain.push_back(run);
    }
    // The section's end or a fault closes the chain; parts guessed beyond that place are dropped.
    if (chain.back()->how != IndexRun::kAtStop)
      break;
    at = chain.back()->r.c.p;
  }
  const IndexRun& last = *chain.back();
  std::size_t total = 0;
  std::uint64_t maxNumber = 0;
  // A part that left an instance out is indexed again with the numbers checked: a number
  // used before is found first, as on one thread.
  bool skipped = false;
  for (const IndexRun* run : chain)
  {
    total += run->records.size();
    maxNumber = std::max(maxNumber, run->maxNumber);
    skipped = skipped || run->notes.skipped > 0;
  }
  // Records, arena and raw names have to move together: the runs are destroyed when indexData
  // returns, and the model would be left with pointers into freed memory.
  auto adopt = [&](IndexRun& run) {
    md->records.append(run.records);
    md->arena.adopt(run.arena);
    md->rawNames.insert(run.rawNames.begin(), run.rawNames.end());
    notes.append(run.notes);
  };
  // The table is filled on threads when the section ended well, nothing was left out, the model is
  // empty and the numbers are fairly dense. With 1000 records the bound is 4 * (1000 + 1024) =
  // 8096, so one huge number cannot make the table huge.
  if (last.how == IndexRun::kEndSection && !skipped && md->records.empty() && md->sparse.empty() &&
      maxNumber < 4 * (total + 1024))
  {
    // The number of records in the parts before each one: parts of 3, 4 and 2 records get the
    // bases 0, 3 and 7.
    std::vector<std::uint32_t> bases(chain.size());
    for (std::size_t i = 1; i < chain.size(); ++i)
      bases[i] = bases[i - 1] + std::uint32_t(chain[i - 1]->records.size());
    // The table is indexed by the number itself, hence one slot more than the largest.
    md->dense.assign(std::size_t(maxNumber) + 1, nullptr);
    std::atomic<bool> twice{false};
    onThreads(chain.size(), [&](std::size_t i) {
      Record** dense = md->dense.data();
      for (Record& rec : chain[i]->records)
      {
        rec.ordinal += bases[i];
        Record* none = nullptr;
        // Claims the slot if it is still null; a slot already taken means the number is used
        // twice. Relaxed order is enough, because the table and the flag are read after the
        // threads are done.
        if (!__atomic_compare_exchange_n(dense + rec.number, &none, &rec, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED))
          twice.store(true, std::memory_order_relaxed);
      }
    });
    if (!twice)
    {
      for (IndexRun* run : chain)
        adopt(*run);
      md->maxNumber = maxNumber;
      r.c.p = last.r.c.p;
      return true;
    }
    // Some slots are filled already, and the loop below would take its own records for duplicates,
    // so the table is emptied first. The shifted ordinals need no undoing, as that loop sets them
    // anew.
    md->dense.assign(md->dense.size(), nullptr);
  }
  for (IndexRun* run : chain)
  {
    const std::uint32_t first = std::uint32_t(md->records.size());
    std::uint32_t entered = 0;
    bool twice = false;
    for (Record& rec : run->records)
    {
      // Numbers are entered as the loop goes, so a duplicate within the part is found as well as
      // one from an earlier part.
      if (md->resolve(rec.number))
      {
        twice = true;
        break;
      }
      rec.ordinal = first + entered++;
      md->addNumber(&rec);
    }
    // A part ending in a fault is indexed again too: its faulty instance's number may be one
    // used before, which one thread finds before the fault of the instance's text.
    if (twice || run->how == IndexRun::kFault || run->notes.skipped > 0)
    {
      // Indexed again with the numbers checked: the fault is where one thread finds it.
      std::uint32_t i = 0;
      // Takes this part's numbers out of the table again: its records are about to be replaced and
      // would leave dangling pointers.
      for (Record& rec : run->records)
      {
        // Stops at the record whose number was used before; its slot belongs to an earlier record
        // and has to stay.
        if (i++ == entered)
          break;
        if (rec.number < md->dense.size())
          md->dense[rec.number] = nullptr;
        else
          md->sparse.erase(rec.number);
      }
      // Starts at this part's beginning, with the earlier parts already in the model, and enters
      // its records there directly.
      Reader check(begin, end);
      check.c.p = run->start;
      // It reads on to the end of the section: the parts after it are in it.
      if (indexInstances(check, md, nullptr, true, md->records, md->rawNames, notes, nullptr) != IndexRun::kEndSection)
        return r.fail(check.errorAt, check.error);
      r.c.p = check.c.p;
      return true;
    }
    // Taken over after its numbers are in, because first, the base of its ordinals, is the model's
    // record count before the append.
    adopt(*run);
  }
  r.c.p = last.r.c.p;
  if (last.how == IndexRun::kFault)
    return r.fail(last.r.errorAt, last.r.error);
  return true;
}

// Reads the file front to back: header, schema, data section, closing line. What can be done
// without is described in leftOut; a fault that ends the read stays in r.
OdResult indexFile(Reader& r, const std::shared_ptr<Source>& source, Model* model, OdHeaderSection* header,
                   std::size_t partBytes, int threads, std::vector<std::string>& warnings, std::string& leftOut)
{
  ModelData* md = model->data();
  // In "return r.fail(...), code" the comma first records the fault and then returns the code.
  if (!r.keyword("ISO-10303-21;"))
    return r.fail(r.c.p, "not a STEP file: \"ISO-10303-21;\" expected"), eBadFileFormat;
  if (!r.keyword("HEADER;"))
    return r.fail(r.c.p, "\"HEADER;\" expected"), eBadFileFormat;
  NoRefs noRefs;
  for (;;)
  {
    if (!r.blanks())
      return eBadFileFormat;
    if (r.keyword("ENDSEC;"))
      break;
    const char* at = r.c.p;
    const std::string_view kw = r.name();
    if (kw.empty())
      return r.fail(at, r.c.p >= r.c.end ? "the file ends in the header" : "a header entity or \"ENDSEC;\" expected"), eBadFileFormat;
    if (!r.blanks())
      return eBadFileFormat;
    if (r.c.p >= r.c.end || *r.c.p != '(')
      return r.fail(r.c.p, "'(' expected"), eBadFileFormat;
    // The header is parsed at once, unlike the data section. Entities other than the three handled
    // below must be well formed and are then dropped.
    std::vector<Value> v;
    if (!parseParameterList(r.c, noRefs, v))
      return r.syntax(), eBadFileFormat;
    if (!r.keyword(";"))
      return r.fail(r.c.p, "';' expected"), eBadFileFormat;
    if (kw == "FILE_DESCRIPTION")
    {
      // Header values are known by their position alone, so these indexes have to match the order
      // in which writeTo writes them.
      header->fileDescription()->description = textsAt(v, 0);
      header->fileDescription()->implementationLevel = textAt(v, 1);
    }
    else if (kw == "FILE_NAME")
    {
      FileName* n = header->fileName().get();
      n->name = textAt(v, 0);
      n->timeStamp = textAt(v, 1);
      n->author = textsAt(v, 2);
      n->organization = textsAt(v, 3);
      n->preprocessorVersion = textAt(v, 4);
      n->originatingSystem = textAt(v, 5);
      n->authorization = textAt(v, 6);
    }
    else if (kw == "FILE_SCHEMA")
      header->fileSchema()->schemaIdentifiers = textsAt(v, 0);
  }
  const OdArray<OdAnsiString>& ids = header->fileSchema()->schemaIdentifiers;
  if (ids.isEmpty())
    return r.fail(r.c.p, "the header names no schema"), eBadFileFormat;
  // The first name picks the schema, and it has to be set before the data section, whose entity
  // names are looked up in it.
  md->schema = Schema::forName(ids[0].c_str());
  md->schemaName = ids[0];
  if (!md->schema)
    return r.fail(r.c.p, std::string("no tables for the schema ") + ids[0].c_str()), eInvalidFileVersion;
  if (!r.keyword("DATA"))
    return r.fail(r.c.p, "\"DATA;\" expected"), eBadFileFormat;
  if (!r.blanks())
    return eBadFileFormat;
  // DATA may carry a parameter list of its own; it is checked for form and not kept.
  if (r.c.p < r.c.end && *r.c.p == '(')
  {
    int n = 0;
    if (!checkParameterList(r.c, n))
      return r.syntax(), eBadFileFormat;
  }
  if (!r.keyword(";"))
    return r.fail(r.c.p, "';' expected"), eBadFileFormat;

  // Set before indexData, which measures offsets from it. The shared pointer keeps the bytes for
  // values that are parsed later.
  md->source = source;
  // Room for the number table of an instance per 16 bytes, so that it rarely moves (only touched as it fills).
  md->dense.reserve(source->size() / 16);
  IndexNotes notes;
  if (!indexData(r, md, partBytes, threads, notes))
    return eBadFileFormat;
  // When not one instance could be read, the file is refused with the first fault. A section that
  // is empty but properly closed passes.
  if (md->records.empty() && (notes.skipped > 0 || notes.cut))
    return r.fail(notes.skipped > 0 ? notes.firstSkippedAt : r.c.p,
                  notes.skipped > 0 ? notes.firstSkipped : std::string("the file ends in the data section")),
           eBadFileFormat;
  // The parenthesis opened in this text is closed after the fault is added below.
  if (notes.skipped > 0)
    leftOut = notes.skipped == 1 ? "1 instance that could not be read (at " + r.position(notes.firstSkippedAt)
                                 : std::to_string(notes.skipped) + " instances that could not be read (the first at " +
                                     r.position(notes.firstSkippedAt);
  if (notes.skipped > 0)
    leftOut += ": " + notes.firstSkipped + ")";
  if (notes.cut)
    leftOut += std::string(leftOut.empty() ? "" : "; ") + "the rest of the data section (the file ends before it does)";
  for (auto& w : notes.list)
    warnings.push_back(std::move(w.second));
  // Past the hundred texts of a kind, one line with the full counts ends the list.
  if (notes.unknown > 100 || notes.shortOnes > 100)
    warnings.push_back(std::to_string(notes.unknown) + " instances of unknown entities, " + std::to_string(notes.shortOnes) +
                       " short instances");
  // A file cut short has no closing line to ask for.
  if (notes.cut)
    return eOk;
  if (!r.keyword("END-ISO-10303-21;"))
    return r.fail(r.c.p, "\"END-ISO-10303-21;\" expected"), eBadFileFormat;
  // Text after the closing line is reported and does not fail the read.
  if (r.blanks() && r.c.p < r.c.end)
    leftOut += std::string(leftOut.empty() ? "" : "; ") + "the text after \"END-ISO-10303-21;\" (from " +
               r.position(r.c.p) + ")";
  // Blanks that fail after the closing line leave a fault in r; cleared, because readSource would
  // refuse the file for it.
  r.errorAt = nullptr;
  return eOk;
}
} // namespace

OdResult OdStepFile::readSource(const std::shared_ptr<OdDAI::detail::Source>& source)
{
  std::vector<std::string> warnings;
  std::string leftOut;
  Reader r(source->data(), source->data() + source->size());
  // Built apart from the members, which take it over once the whole read has succeeded.
  OdDAI::ModelPtr model(new OdRxObjectImpl<Model>(), kOdRxObjAttach);
  model->setMode(Model::kReadOnly);
  OdHeaderSectionPtr header = OdRxObjectImpl<OdHeaderSection>::createObject();
  const OdResult res = indexFile(r, source, model.get(), header.get(), m_indexPartBytes, m_indexThreads, warnings, leftOut);
  if (res != eOk || r.errorAt)
  {
    // A failed read leaves no model, not even the previous one, so callers cannot mistake old data
    // for the new file.
    m_model = nullptr;
    m_leftOut = OdString();
    m_error = OdString::fromQString(QString::fromStdString(r.position(r.errorAt ? r.errorAt : r.c.p) + ": " + r.error));
    return res != eOk ? res : eBadFileFormat;
  }
  // Handed on to the model, since values are parsed on demand long after this call.
  model->data()->parseRecords = m_parseRecords;
  model->data()->parseThreads = m_parseThreads;
  m_model = model;
  m_header = header;
  if (!leftOut.empty())
    warnings.push_back(leftOut);
  m_readWarnings = warnings;
  m_leftOut = OdString::fromQString(QString::fromStdString(leftOut));
  m_error = OdString();
  return eOk;
}

// ---------------------------------------------------------------------------
// Writing

namespace
{
void appendTexts(const OdArray<OdAnsiString>& texts, std::string& out)
{
  out += '(';
  for (unsigned i = 0; i < texts.size(); ++i)
  {
    if (i)
      out += ',';
    formatString(OdString::fromQString(QString::fromUtf8(texts[i].c_str())), out);
  }
  out += ')';
}
// A list of one empty text, written as (''), since these header lists must hold at least one
// entry.
OdArray<OdAnsiString> oneEmpty()
{
  OdArray<OdAnsiString> a;
  a.append(OdAnsiString());
  return a;
}
void appendText(const OdAnsiString& text, std::string& out) { formatString(OdString::fromQString(QString::fromUtf8(text.c_str())), out); }

// Writes one instance; false when the output sink refused.
void formatInstance(ModelData* md, Record* r, std::string& out)
{
  // The largest 64-bit number has 20 digits, so to_chars has room enough.
  char buf[24];
  out += '#';
  out.append(buf, std::to_chars(buf, buf + sizeof buf, r->number).ptr);
  out += '=';
  // Without an entity there is nothing to format by: the name and the bytes of the parameters go
  // out as they were read.
  if (!r->entity)
  {
    out += md->rawName(r);
    out.append(md->source->data() + r->offset, r->length);
    out += ";\n";
    return;
  }
  out += r->entity->upperName();
  std::vector<Value> temp;
  ValueSpan values(r->row, r->rowSize);
  // An instance nobody has asked for is parsed into temp and not stored in its record, so saving a
  // large model does not fill memory with rows. temp has to outlive the span over it.
  if (!(r->flags & Record::kParsed))
  {
    StepCursor c(md->source->data() + r->offset, md->source->data() + r->offset + r->length);
    parseParameterList(c, *md, temp);
    values = ValueSpan(temp.data(), temp.size());
  }
  out += '(';
  const int n = r->entity->attributeCount();
  for (int i = 0; i < n; ++i)
  {
    if (i)
      out += ',';
    // The schema sets how many attributes are written: an instance read with 7 of 9 gets two more,
    // * for a derived attribute and $ for an unset one.
    if (std::size_t(i) < values.size())
      formatValue(values[std::size_t(i)], out);
    else
      out += r->entity->isDerived(i) ? '*' : '$';
  }
  out += ");\n";
}
} // namespace

std::string OdStepFile::writeText(bool fillHeader)
{
  std::string out;
  if (!m_model)
    return out;
  const ModelData* md = m_model->data();
  // An eighth more than the source leaves room for edits; without a source, 64 bytes an instance
  // is assumed.
  out.reserve(md->source ? md->source->size() + md->source->size() / 8 : md->records.size() * 64 + 1024);
  writeTo(out, OdString(), fillHeader, nullptr);
  return out;
}

// Appends the whole text to out; with a sink, out is a buffer that is written and emptied along
// the way. The header in memory changes too: its schema is set in any case, its file name when a
// path is given, its time stamp with fillHeader.
bool OdStepFile::writeTo(std::string& out, const OdString& path, bool fillHeader, QIODevice* sink)
{
  ModelData* md = m_model->data();
  FileDescription* d = m_header->fileDescription().get();
  FileName* n = m_header->fileName().get();
  if (!path.isEmpty())
    n->name = utf8(OdString::fromQString(QFileInfo(path.toQString()).fileName()));
  if (fillHeader)
  {
    n->timeStamp = OdAnsiString(QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8().constData());
    d->implementationLevel = OdAnsiString("2;1");
    if (m_pServices)
    {
      n->preprocessorVersion = utf8(m_pServices->product());
      n->originatingSystem = utf8(m_pServices->program());
    }
  }
  // The schema comes from the model and replaces whatever names the header held.
  OdArray<OdAnsiString> schemas;
  schemas.append(m_model->underlyingSchemaName());
  m_header->fileSchema()->schemaIdentifiers = schemas;

  out += "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(";
  appendTexts(d->description.isEmpty() ? oneEmpty() : d->description, out);
  out += ',';
  appendText(d->implementationLevel.isEmpty() ? OdAnsiString("2;1") : d->implementationLevel, out);
  out += ");\nFILE_NAME(";
  appendText(n->name, out);
  out += ',';
  appendText(n->timeStamp, out);
  out += ',';
  appendTexts(n->author.isEmpty() ? oneEmpty() : n->author, out);
  out += ',';
  appendTexts(n->organization.isEmpty() ? oneEmpty() : n->organization, out);
  out += ',';
  appendText(n->preprocessorVersion, out);
  out += ',';
  appendText(n->originatingSystem, out);
  out += ',';
  appendText(n->authorization, out);
  out += ");\nFILE_SCHEMA(";
  appendTexts(schemas, out);
  out += ");\nENDSEC;\nDATA;\n";

  std::vector<Record*> all;
  all.reserve(md->records.size());
  // Erased records stay in the store, so they have to be passed over here.
  for (Record& r : md->records)
    if ((r.flags & Record::kAppended) && !(r.flags & Record::kErased))
      all.push_back(&r);
  // Most files come with rising numbers, so one pass usually saves the sort.
  if (!std::is_sorted(all.begin(), all.end(), [](const Record* a, const Record* b) { return a->number < b->number; }))
    std::sort(all.begin(), all.end(), [](const Record* a, const Record* b) { return a->number < b->number; });
  // 4 MiB. The size is tested after each instance, so the buffer can exceed this by one instance;
  // writeFile reserves 8 MiB to avoid moving it.
  const std::size_t chunk = std::size_t(1) << 22;
  for (Record* r : all)
  {
    formatInstance(md, r, out);
    if (sink && out.size() >= chunk)
    {
      // A short write, as on a full disk, counts as a failure.
      if (sink->write(out.data(), qint64(out.size())) != qint64(out.size()))
        return false;
      out.clear();
    }
  }
  out += "ENDSEC;\nEND-ISO-10303-21;\n";
  if (sink)
  {
    if (sink->write(out.data(), qint64(out.size())) != qint64(out.size()))
      return false;
    out.clear();
  }
  return true;
}

OdResult OdStepFile::writeFile(const OdString& path, bool fillHeader)
{
  if (!m_model)
    return eNullObjectPointer;
  // QSaveFile writes to a temporary file and renames it on commit, so a failed save leaves the old
  // file whole. That matters when saving over the file just read, whose mapping still supplies the
  // unparsed values.
  QSaveFile file(path.toQString());
  if (!file.open(QIODevice::WriteOnly))
    return eFileWriteError;
  std::string buffer;
  buffer.reserve(std::size_t(1) << 23);
  // The buffered tail is flushed here: commit would rename a file whose flush failed.
  if (!writeTo(buffer, path, fillHeader, &file) || !file.flush())
  {
    file.cancelWriting();
    return eFileWriteError;
  }
  return file.commit() ? eOk : eFileWriteError;
}

// ---------------------------------------------------------------------------
// The IFC file

OdDAIObjectId OdIfcFile::getEntityId(const CompressedGUID& guid) const
{
  const OdDAI::ModelPtr m = getModelInMode();
  return m ? m->getEntityId(guid) : OdDAIObjectId();
}

OdDAIObjectId OdIfcFile::getProjectId() const
{
  const OdDAI::ModelPtr m = getModelInMode();
  if (!m)
    return OdDAIObjectId();
  const OdDAIObjectIds ids = m->getEntityExtent("IfcProject");
  // The first project in the extent, or a null id when the model has none.
  return ids.isEmpty() ? OdDAIObjectId() : ids[0];
}

namespace OdIfc
{
namespace Utils
{
// Gives the instance a fresh GUID, replacing any it had; false for a null instance or when the
// attribute is not accepted.
bool assignGlobalId(OdDAI::ApplicationInstance* instance)
{
  return instance && instance->putAttr("globalid", OdRxValue(OdString(CompressedGUID::generate().c_str())));
}

namespace
{
OdDAIObjectIds contexts(const OdIfcFile* file, bool modelOnly)
{
  OdDAIObjectIds out;
  const OdDAI::ModelPtr m = file ? file->getModelInMode() : OdDAI::ModelPtr();
  if (!m)
    return out;
  const OdDAIObjectIds all = m->getEntityExtent("IfcGeometricRepresentationContext");
  // Gathered in two passes: contexts first, then the subcontexts, which are judged by whether
  // their parent was chosen.
  std::vector<OdDAIObjectId> chosen;
  for (const OdDAIObjectId& id : all)
  {
    OdDAI::ApplicationInstancePtr inst = id.openObject();
    // The extent takes in the subtype, so subcontexts turn up here as well and wait for the second
    // pass.
    if (inst->isKindOf("IfcGeometricRepresentationSubContext"))
      continue;
    OdString type;
    inst->getAttr("contexttype").toString(type);
    if (!modelOnly || type.toQString().compare("Model", Qt::CaseInsensitive) == 0)
      chosen.push_back(id);
  }
  for (const OdDAIObjectId& id : all)
  {
    OdDAI::ApplicationInstancePtr inst = id.openObject();
    if (std::find(chosen.begin(), chosen.end(), id) != chosen.end())
      continue;
    if (!inst->isKindOf("IfcGeometricRepresentationSubContext"))
      continue;
    const OdRxValue parentValue = inst->getAttr("parentcontext");
    const OdDAIObjectId* parent = parentValue.get<OdDAIObjectId>();
    // With modelOnly a subcontext under a "Model" context is kept and one under a "Plan" context
    // is not; one without a parent is dropped.
    if (!modelOnly || (parent && std::find(chosen.begin(), chosen.end(), *parent) != chosen.end()))
      chosen.push_back(id);
  }
  // The two passes put subcontexts last; sorting by handle gives an order that does not depend on
  // them.
  std::sort(chosen.begin(), chosen.end(), [](const OdDAIObjectId& a, const OdDAIObjectId& b) { return a.getHandle() < b.getHandle(); });
  for (const OdDAIObjectId& id : chosen)
    out.append(id);
  return out;
}
} // namespace

OdDAIObjectIds getDefaultRepresentationContextsSelection(const OdIfcFile* file, bool includeOther)
{
  return contexts(file, !includeOther);
}

OdDAIObjectIds getAllRepresentationContexts(const OdIfcFile* file) { return contexts(file, false); }
} // namespace Utils
} // namespace OdIfc

// ---------------------------------------------------------------------------
// Host services and run time

OdIfcFilePtr OdIfcHostAppServices::createDatabase(int schema)
{
  const OdDAI::Schema* s = nullptr;
  // kNoSchema gives a file that is not initialized, for a read to fill; a value that is not listed
  // gives a null pointer.
  switch (schema)
  {
  case kNoSchema: break;
  case kIfc2x3: s = OdDAI::Schema::ifc2x3(); break;
  case kIfc4: s = OdDAI::Schema::ifc4(); break;
  case kIfc4x3: s = OdDAI::Schema::ifc4x3(); break;
  default: return OdIfcFilePtr();
  }
  OdIfcFilePtr file(new OdRxObjectImpl<OdIfcFile>, kOdRxObjAttach);
  // writeTo takes the product and program names for the header from these services.
  file->setHostAppServices(this);
  if (s)
    file->initialize(s);
  return file;
}

OdString OdIfcHostAppServices::findFile(const OdString& fileName)
{
  // Tests the name as given and searches no folders; an empty answer means not found.
  return QFileInfo::exists(fileName.toQString()) ? fileName : OdString();
}
OdIfcProgressMeter* OdIfcHostAppServices::newProgressMeter() { return nullptr; }
void OdIfcHostAppServices::releaseProgressMeter(OdIfcProgressMeter*) {}
const OdString OdIfcHostAppServices::program() { return OD_T("IFC toolkit"); }
const OdString OdIfcHostAppServices::product() { return OD_T("IFC toolkit"); }
const OdString OdIfcHostAppServices::companyName() { return OdString(); }
OdString OdIfcHostAppServices::getFontMapFileName() const { return OdString(); }
OdString OdIfcHostAppServices::getAlternateFontName() const { return OdString(); }
bool OdIfcHostAppServices::ttfFileNameByDescriptor(const OdString&, OdString&) { return false; }
OdString OdIfcHostAppServices::getPreferableFont(const OdString&, int) { return OdString(); }
OdString OdIfcHostAppServices::getSubstituteFont(const OdString&, int) { return OdString(); }
OdRxObjectPtr OdIfcHostAppServices::gsBitmapDevice() { return OdRxObjectPtr(); }

namespace
{
void record(OdExIfcHostAppProgressMeter* m, bool on, std::vector<std::string>& events, const std::string& e)
{
  (void)m;
  if (on)
    events.push_back(e);
}
} // namespace

void OdExIfcHostAppProgressMeter::start(const OdString& text)
{
  record(this, m_recording, m_events, "start " + text.toQString().toStdString());
}
void OdExIfcHostAppProgressMeter::stop() { record(this, m_recording, m_events, "stop"); }
void OdExIfcHostAppProgressMeter::meterProgress() { record(this, m_recording, m_events, "progress"); }
void OdExIfcHostAppProgressMeter::setLimit(int max) { record(this, m_recording, m_events, "limit " + std::to_string(max)); }

namespace
{
// Counts initialize calls not yet matched by an uninitialize; atomic, as they may come from
// several threads.
std::atomic<int> g_ifcInitCount{0};
}

void odIfcInitialize(bool, bool, int)
{
  // The schema tables are built here once so that the first read pays nothing.
  if (g_ifcInitCount++ == 0)
  {
    Schema::ifc4x3();
    Schema::ifc4();
    Schema::ifc2x3();
  }
}

void odIfcUninitialize()
{
  // Lowers the count but not below zero, so a surplus call does nothing. A failed exchange reloads
  // n, and the loop tests it again before retrying; a plain decrement could go to -1 and make the
  // next initialize skip its set-up.
  int n = g_ifcInitCount.load();
  while (n > 0 && !g_ifcInitCount.compare_exchange_weak(n, n - 1))
  {
  }
}

bool odIfcIsInitialized() { return g_ifcInitCount.load() > 0; }
