/*
 * Turns project information between JSON text, Qt values and files, with toTextLeaves as the
 * shared step that makes scalars text and limits nesting. Reading goes from file to bytes to
 * parsed document to text leaves, and the caller's object is assigned at the very end, so a
 * refusal at any stage leaves it as it was. Writing serialises the object as given, so values
 * should pass through projectInfoValueFromVariant first. The functions keep no state between
 * calls.
 */
#include "kvnProjectInfo.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

// False when nested deeper than the record allows.
bool toTextLeaves(const QJsonValue& value, int depth, QJsonValue* out)
{
  // The root object is depth 0 and its members depth 1, so a value at depth 32 passes and one at
  // 33 is refused, scalars included.
  if (depth > kvnProjectInfoMaxDepth)
    return false;
  switch (value.type())
  {
  case QJsonValue::Array:
  {
    QJsonArray array;
    for (const QJsonValue& item : value.toArray())
    {
      QJsonValue leaf;
      // Returning here leaves *out untouched, because the array is assigned after the whole loop
      // has succeeded.
      if (!toTextLeaves(item, depth + 1, &leaf))
        return false;
      array.append(leaf);
    }
    *out = array;
    return true;
  }
  case QJsonValue::Object:
  {
    const QJsonObject source = value.toObject();
    QJsonObject object;
    for (auto it = source.begin(); it != source.end(); ++it)
    {
      QJsonValue leaf;
      if (!toTextLeaves(it.value(), depth + 1, &leaf))
        return false;
      object.insert(it.key(), leaf);
    }
    *out = object;
    return true;
  }
  case QJsonValue::Bool:
    *out = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return true;
  case QJsonValue::Double:
    *out = QJsonValue(value.toVariant().toString());
    return true;
  case QJsonValue::String:
    *out = value;
    return true;
  default:
    *out = QString();
    return true;
  }
}

} // namespace

QJsonValue projectInfoValueFromVariant(const QVariant& value)
{
  QJsonValue leaves;
  // Starts at depth 1 because the value will sit under a key of the record; what passes here also
  // passes when the record is read back.
  if (!toTextLeaves(QJsonValue::fromVariant(value), 1, &leaves))
    return QJsonValue();
  return leaves;
}

bool readProjectInfo(const QByteArray& text, QJsonObject* info, QString* error)
{
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
  if (parseError.error != QJsonParseError::NoError)
  {
    if (error)
      *error = QStringLiteral("not a JSON document at offset %1: %2")
                 .arg(parseError.offset)
                 .arg(parseError.errorString());
    return false;
  }
  if (!document.isObject())
  {
    if (error)
      *error = QStringLiteral("the project information is not a JSON object");
    return false;
  }
  QJsonValue leaves;
  if (!toTextLeaves(document.object(), 0, &leaves))
  {
    if (error)
      *error = QStringLiteral("the project information is nested deeper than %1 levels").arg(kvnProjectInfoMaxDepth);
    return false;
  }
  *info = leaves.toObject();
  return true;
}

QByteArray writeProjectInfo(const QJsonObject& info)
{
  return QJsonDocument(info).toJson(QJsonDocument::Indented);
}

bool loadProjectInfoFile(const QString& path, QJsonObject* info, QString* error)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
  {
    if (error)
      *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    return false;
  }
  QString reason;
  if (!readProjectInfo(file.readAll(), info, &reason))
  {
    if (error)
      *error = QStringLiteral("%1: %2").arg(path, reason);
    return false;
  }
  return true;
}

bool saveProjectInfoFile(const QString& path, const QJsonObject& info, QString* error)
{
  QSaveFile file(path);
  // QSaveFile writes to a temporary file and commit() puts it in place; a failed step returns
  // before that, so the old record survives.
  if (!file.open(QIODevice::WriteOnly) || file.write(writeProjectInfo(info)) < 0 || !file.commit())
  {
    if (error)
      *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return false;
  }
  return true;
}
