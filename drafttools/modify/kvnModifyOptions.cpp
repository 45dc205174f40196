/*
 * Moves the option records of the modify panels to and from QSettings and repairs what was read.
 * Each panel lists its stored names once, in visitFields, and both load and save run through that
 * list with a reader or a writer, so the two cannot drift apart. Only load checks values; save
 * writes the fields as they stand. The last two functions keep the multi-insert flag under a group
 * chosen by entity or panel.
 */
#include "kvnModifyOptions.h"

#include "kvnEditOptionsGroup.h"
#include "kvnModifyKeys.h"

#include "OdRxClass.h"

#include <QObject>
#include <QSettings>

namespace kvn {
namespace drafttools {

namespace {

// One saved field under the panel's prefix: read (a stored value converts as
// QVariant converts it; none keeps the field) or written.
class FieldReader
{
public:
  // Keeps references only, so the settings and the prefix must outlive the reader; it is meant to
  // last for one visitFields call.
  FieldReader(QSettings& settings, const QString& prefix) : m_settings(settings), m_prefix(prefix) {}
  template <class T>
  void operator()(const char* name, T& field) const
  {
    field = m_settings.value(m_prefix + QLatin1String(name), field).template value<T>();
  }

private:
  QSettings& m_settings;
  const QString& m_prefix;
};

class FieldWriter
{
public:
  FieldWriter(QSettings& settings, const QString& prefix) : m_settings(settings), m_prefix(prefix) {}
  template <class T>
  void operator()(const char* name, const T& field) const
  {
    m_settings.setValue(m_prefix + QLatin1String(name), field);
  }

private:
  QSettings& m_settings;
  const QString& m_prefix;
};

// The fields an options record names in its visitFields, read or written;
// false without settings.
template <class Options>
bool readFields(Options& options, QSettings* settings, const QString& prefix)
{
  // visitFields is found through the namespace of the Options type when the template is
  // instantiated, so each panel must define its own beside its Options.
  if (!settings)
    return false;
  visitFields(options, FieldReader(*settings, prefix));
  return true;
}

template <class Options>
bool writeFields(const Options& options, QSettings* settings, const QString& prefix)
{
  if (!settings)
    return false;
  visitFields(options, FieldWriter(*settings, prefix));
  return true;
}

// A NaN fails both comparisons and takes the fallback as well. A stored 20000000 becomes the
// fallback, while 0 is in range and stays.
void repairLength(double& field, double fallback)
{
  if (!isLengthInRange(field))
    field = fallback;
}

} // namespace

namespace chamfer {

template <class Self, class Field>
void visitFields(Self& o, const Field& field)
{
  // These names are the stored keys: renaming one leaves the saved value behind and the field at
  // its default. Pairs are stored as two plain doubles.
  field("length", o.length);
  field("lengths.first", o.lengths.first);
  field("lengths.second", o.lengths.second);
  field("angleAndLength.first", o.angleAndLength.first);
  field("angleAndLength.second", o.angleAndLength.second);
  field("method", o.method);
  field("option", o.option);
}

bool Options::load(QSettings* settings)
{
  if (!readFields(*this, settings, settingsPrefix()))
    return false;
  // Repairs use a fresh record, not the values held before the load: with 5 in length and -3
  // stored, the result is 1.
  const Options defaults;
  repairLength(length, defaults.length);
  repairLength(lengths.first, defaults.lengths.first);
  repairLength(lengths.second, defaults.lengths.second);
  if (!isAngleInRange(angleAndLength.first))
    angleAndLength.first = defaults.angleAndLength.first;
  repairLength(angleAndLength.second, defaults.angleAndLength.second);
  // Only two lines, in any of the four forms, are carried out.
  if (method != 0)
    method = 0;
  // A stored 3 is kept, while 4 or -1 becomes 0, which keeps canPick() true after a load.
  if (option < 0 || option > 3)
    option = 0;
  return true;
}

bool Options::save(QSettings* settings) const { return writeFields(*this, settings, settingsPrefix()); }

} // namespace chamfer

namespace fillet {

template <class Self, class Field>
void visitFields(Self& o, const Field& field)
{
  field("radius", o.radius);
  field("method", o.method);
  field("doFlip", o.doFlip);
}

bool Options::load(QSettings* settings)
{
  if (!readFields(*this, settings, settingsPrefix()))
    return false;
  repairLength(radius, Options().radius);
  if (method != 0)
    method = 0;
  return true;
}

bool Options::save(QSettings* settings) const { return writeFields(*this, settings, settingsPrefix()); }

} // namespace fillet

namespace trim {

template <class Self, class Field>
void visitFields(Self& o, const Field& field)
{
  field("doBreak", o.doBreak);
  field("doInside", o.doInside);
  field("method", o.method);
  field("option", o.option);
}

bool Options::load(QSettings* settings)
{
  if (!readFields(*this, settings, settingsPrefix()))
    return false;
  // Just one method and one form survive a load, so a stored option of 2 comes back as 0; the two
  // switches are kept as read.
  if (method != 0)
    method = 0;
  if (option != 0)
    option = 0;
  return true;
}

bool Options::save(QSettings* settings) const { return writeFields(*this, settings, settingsPrefix()); }

} // namespace trim

namespace {

// Uses the entity's run-time class, so entities of one class share a flag. Load and save must be
// given the same kind of entity, or the same prefix, to meet in the same group.
OdString traitsGroup(const OdDbEntity* entity, const OdString& prefix)
{
  return entity ? entity->isA()->name() : prefix;
}

} // namespace

void loadEntityTraits(OdDbDatabasePtr pDb, const OdDbEntity* entity, bool& multiInsert, const OdString& prefix)
{
  loadEditOptionsSettings(pDb, multiInsert, traitsGroup(entity, prefix));
}

void saveEntityTraits(OdDbDatabase* pDb, const OdDbEntity* entity, bool multiInsert, const OdString& prefix)
{
  saveEditOptionsSettings(pDb, multiInsert, traitsGroup(entity, prefix));
}

} // namespace drafttools
} // namespace kvn
