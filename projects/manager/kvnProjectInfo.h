#ifndef KVN_PROJECT_INFO_H
#define KVN_PROJECT_INFO_H

// The project information record, "ProjectInfo.json" at the top of the
// working folder: one JSON object in UTF-8, indented by four spaces, keys
// sorted. Every scalar is kept as text (numbers, booleans and null become
// "3", "true" and ""); arrays and objects keep their structure with text
// leaves, nested at most kvnProjectInfoMaxDepth levels.
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

constexpr int kvnProjectInfoMaxDepth = 32;

// The value as the record keeps it: text leaves. Null when nested too deep.
QJsonValue projectInfoValueFromVariant(const QVariant& value);

// Reads a record from its text. False with a message, and the object left
// alone, for text that is not a JSON object or is nested too deep.
bool readProjectInfo(const QByteArray& text, QJsonObject* info, QString* error);
QByteArray writeProjectInfo(const QJsonObject& info);

// The file forms: the reader refuses a missing or unreadable file as well; the
// writer replaces the old file only when the new one is complete.
bool loadProjectInfoFile(const QString& path, QJsonObject* info, QString* error);
bool saveProjectInfoFile(const QString& path, const QJsonObject& info, QString* error);

#endif
