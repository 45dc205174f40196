#include "kvnRecordingFiler.h"

#include "OdDbObject.h"

#include <QStringList>

#include <cstring>

namespace {

QString number(double d) { return QString::number(d, 'g', 17); }
QString point(double x, double y) { return number(x) + QLatin1Char(',') + number(y); }
QString point(double x, double y, double z) { return point(x, y) + QLatin1Char(',') + number(z); }

} // namespace

std::vector<kvnFiledField> kvnFiledFields(OdDbTaggedFiler& filer, OdUInt64 from, bool ids)
{
  std::vector<kvnFiledField> fields;
  filer.seek(static_cast<OdInt64>(from), OdDb::kSeekFromStart);
  typedef OdDbTaggedFiler T;
  while (!filer.atEnd())
  {
    const int kind = filer.nextKind();
    QString v;
    switch (kind)
    {
    case T::kBool: v = filer.rdBool() ? QStringLiteral("true") : QStringLiteral("false"); break;
    case T::kInt8: v = QString::number(filer.rdInt8()); break;
    case T::kUInt8: v = QString::number(filer.rdUInt8()); break;
    case T::kInt16: v = QString::number(filer.rdInt16()); break;
    case T::kUInt16: v = QString::number(filer.rdUInt16()); break;
    case T::kInt32: v = QString::number(filer.rdInt32()); break;
    case T::kUInt32: v = QString::number(filer.rdUInt32()); break;
    case T::kInt64: v = QString::number(filer.rdInt64()); break;
    case T::kUInt64: v = QString::number(filer.rdUInt64()); break;
    case T::kDouble: v = number(filer.rdDouble()); break;
    case T::kString: v = filer.rdString().toQString(); break;
    case T::kPoint2d: { const OdGePoint2d p = filer.rdPoint2d(); v = point(p.x, p.y); break; }
    case T::kVector2d: { const OdGeVector2d p = filer.rdVector2d(); v = point(p.x, p.y); break; }
    case T::kPoint3d: { const OdGePoint3d p = filer.rdPoint3d(); v = point(p.x, p.y, p.z); break; }
    case T::kVector3d: { const OdGeVector3d p = filer.rdVector3d(); v = point(p.x, p.y, p.z); break; }
    case T::kDbHandle: v = filer.rdDbHandle().ascii().toQString(); break;
    // Asked for, an id as the handle it names (0 for none).
    case T::kSoftOwnershipId:
    case T::kHardOwnershipId:
    case T::kSoftPointerId:
    case T::kHardPointerId:
      if (!ids)
      {
        fields.push_back({kind, QStringLiteral("?")});
        return fields;
      }
      v = (kind == T::kSoftOwnershipId   ? filer.rdSoftOwnershipId()
           : kind == T::kHardOwnershipId ? filer.rdHardOwnershipId()
           : kind == T::kSoftPointerId   ? filer.rdSoftPointerId()
                                         : filer.rdHardPointerId())
            .getHandle()
            .ascii()
            .toQString();
      break;
    case T::kBytes:
    {
      // The tag, a 32-bit length, the bytes: listed in hexadecimal.
      OdUInt32 len = 0;
      const OdUInt64 at = filer.tell() + (filer.length() - filer.recordLength());
      if (at + 1 + sizeof(len) > filer.length())
      {
        fields.push_back({kind, QStringLiteral("?")});
        return fields;
      }
      std::memcpy(&len, filer.data() + at + 1, sizeof(len));
      if (at + 1 + sizeof(len) + len > filer.length())
      {
        fields.push_back({kind, QStringLiteral("?")});
        return fields;
      }
      QByteArray bytes(int(len), 0);
      filer.rdBytes(bytes.data(), len);
      v = QString::fromLatin1(bytes.toHex());
      break;
    }
    default:
      // Kinds of variable or unknown length end the listing.
      fields.push_back({kind, QStringLiteral("?")});
      return fields;
    }
    fields.push_back({kind, v});
  }
  return fields;
}

std::vector<kvnFiledField> kvnRecordFields(const OdDbObject* object, OdDbDatabase* db, OdDb::FilerType type)
{
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(type, db);
  object->dwgOutFields(filer);
  return kvnFiledFields(*filer, 0);
}

QString kvnFieldText(const kvnFiledField& field)
{
  return QString::fromLatin1(OdDbTaggedFiler::kindName(field.kind)) + QLatin1Char(' ') + field.value;
}

QString kvnFiledTexts(const OdDbObject* object, OdDbDatabase* db, OdUInt64 from, int count)
{
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, db);
  object->dwgOutFields(filer);
  QStringList texts;
  for (const kvnFiledField& f : kvnFiledFields(*filer, from))
    if (texts.size() < count)
      texts.append(kvnFieldText(f));
  return texts.join(QLatin1Char('\n'));
}

std::string kvnFieldLines(const char* const* fields, std::size_t count)
{
  QStringList texts;
  for (std::size_t i = 0; i < count; ++i)
    texts.append(QString::fromLatin1(fields[i]));
  return texts.join(QLatin1Char('\n')).toStdString();
}

bool kvnWriteFieldTexts(OdDbDwgFiler* filer, const std::vector<std::string>& texts)
{
  for (const std::string& t : texts)
  {
    const QString text = QString::fromStdString(t);
    const int space = text.indexOf(QLatin1Char(' '));
    const QString kind = text.left(space), value = space < 0 ? QString() : text.mid(space + 1);
    if (kind == QLatin1String("Bool"))
      filer->wrBool(value == QLatin1String("true"));
    else if (kind == QLatin1String("Int8"))
      filer->wrInt8(OdInt8(value.toInt()));
    else if (kind == QLatin1String("Int16"))
      filer->wrInt16(OdInt16(value.toInt()));
    else if (kind == QLatin1String("Int32"))
      filer->wrInt32(value.toInt());
    else if (kind == QLatin1String("Double"))
      filer->wrDouble(value.toDouble());
    else if (kind == QLatin1String("String"))
      filer->wrString(OdString::fromQString(value));
    else
      return false;
  }
  return true;
}

QString kvnReadBackFault(const OdDbObject* object, OdDbObject* fresh, OdDbDatabase* db)
{
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, db);
  object->dwgOutFields(filer);
  const OdUInt64 end = filer->tell();
  filer->rewind();
  const OdResult read = fresh->dwgInFields(filer);
  if (read != eOk)
    return QStringLiteral("the read failed (%1)").arg(int(read));
  if (filer->tell() != end)
    return QStringLiteral("the read took %1 of %2 bytes").arg(filer->tell()).arg(end);
  OdSmartPtr<OdDbTaggedFiler> again = OdDbTaggedFiler::create(OdDb::kFileFiler, db);
  fresh->dwgOutFields(again);
  if (again->length() != filer->length() || std::memcmp(again->data(), filer->data(), size_t(filer->length())) != 0)
    return QStringLiteral("written back as other bytes (%1 then %2)").arg(filer->length()).arg(again->length());
  return QString();
}
