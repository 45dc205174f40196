/*
 * Converts the BIM enumerations, global ids, identifiers and texts between their stored form and
 * strings. Each enumeration has a table of texts indexed by its value, and three shared templates
 * do the lookups for all of them. Address types have a second, translated pair of conversions that
 * falls back to user-defined where the table lookups return an empty text or throw. Ids and
 * identifiers are fixed-size character arrays that may have no terminating zero, so each
 * conversion out of them works with an explicit length.
 */
#include "kvnBimTypes.h"
#include "kvnSharedConstants.h"

#include "OdError.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstring>

namespace kvn
{
namespace bim
{
namespace
{
// The position in each table is the enumeration value, so a table and its enum in the header must
// change together. The enumerators share one namespace, which is why some carry a prefix that the
// text lacks: ROLE_USERDEFINED is 22 and reads "USERDEFINED".
const char* const kRoles[] = {"SUPPLIER", "MANUFACTURER", "CONTRACTOR", "SUBCONTRACTOR", "ARCHITECT",
                              "STRUCTURALENGINEER", "COSTENGINEER", "CLIENT", "BUILDINGOWNER", "BUILDINGOPERATOR",
                              "MECHANICALENGINEER", "ELECTRICALENGINEER", "PROJECTMANAGER", "FACILITIESMANAGER",
                              "CIVILENGINEER", "COMMISSIONINGENGINEER", "ENGINEER", "OWNER", "CONSULTANT",
                              "CONSTRUCTIONMANAGER", "FIELDCONSTRUCTIONMANAGER", "RESELLER", "USERDEFINED"};
const char* const kWallTypes[] = {"MOVABLE", "PARAPET", "PARTITIONING", "PLUMBINGWALL", "SHEAR",
                                  "SOLIDWALL", "STANDARD", "POLYGONAL", "ELEMENTEDWALL", "RETAININGWALL",
                                  "WAVEWALL", "USERDEFINED", "NOTDEFINED"};
const char* const kAddressTypes[] = {"OFFICE", "SITE", "HOME", "DISTRIBUTIONPOINT", "USERDEFINED"};
const char* const kChangeActions[] = {"NOCHANGE", "MODIFIED", "ADDED", "DELETED", "NOTDEFINED"};
const char* const kStates[] = {"READWRITE", "READONLY", "LOCKED", "READWRITELOCKED", "READONLYLOCKED"};

template <size_t N>
OdString textOf(const char* const (&table)[N], OdInt32 value)
{
  // The sign is tested before the cast, as -1 would turn into a huge size_t. With 23 roles, 22 is
  // the last value with a text and 23 gives an empty one.
  return value >= 0 && size_t(value) < N ? OdString(table[value]) : OdString();
}

template <size_t N>
OdInt32 valueOf(const char* const (&table)[N], const OdString& text)
{
  // The comparison is exact and case-sensitive: "ARCHITECT" gives 4, while "architect" reaches the
  // throw.
  for (size_t i = 0; i < N; ++i)
    if (text == OdString(table[i]))
      return OdInt32(i);
  throw OdError(eInvalidInput);
}

template <size_t N>
void appendTexts(const char* const (&table)[N], OdArray<OdString>& texts)
{
  // Texts already in the array stay in front, so a caller who wants only these passes an empty
  // one.
  for (const char* t : table)
    texts.append(OdString(t));
}

OdString tr(const char* text)
{
  return OdString::fromQString(QCoreApplication::translate("kvnBim", text));
}

const OdString* translatedAddressTypes()
{
  // Translated once, on the first call, and kept. Both address type conversions use this array, so
  // a text produced by one is recognised by the other.
  static const OdString texts[] = {tr("OFFICE"), tr("SITE"), tr("HOME"), tr("DISTRIBUTIONPOINT"), tr("USERDEFINED")};
  return texts;
}

Identifier identifierOfBytes(const QByteArray& bytes)
{
  // Checked before the copy, which would otherwise run past the array. The limit counts bytes, not
  // characters: 128 two-byte characters make 256 and are refused.
  if (bytes.size() > 255)
    throw OdError(eInvalidInput);
  Identifier identifier;
  // The zero fill marks where shorter text ends; std::array leaves its chars uninitialised by
  // default.
  identifier.fill(0);
  std::memcpy(identifier.data(), bytes.constData(), size_t(bytes.size()));
  return identifier;
}
} // namespace

namespace type
{
// These functions only bind an enumeration to its table. The casts back to an enum hold because
// valueOf returns nothing but indexes of that table.
OdString getRoleEnumAsOdString(RoleEnum value) { return textOf(kRoles, value); }
RoleEnum getOdStringAsRoleEnum(const OdString& text) { return RoleEnum(valueOf(kRoles, text)); }
void getRoleEnumAsOdStringArray(OdArray<OdString>& texts) { appendTexts(kRoles, texts); }
OdString getWallTypeEnumAsOdString(WallTypeEnum value) { return textOf(kWallTypes, value); }
WallTypeEnum getOdStringAsWallTypeEnum(const OdString& text) { return WallTypeEnum(valueOf(kWallTypes, text)); }
void getWallTypeEnumAsOdStringArray(OdArray<OdString>& texts) { appendTexts(kWallTypes, texts); }
OdString getAddressTypeEnumAsOdString(AddressTypeEnum value) { return textOf(kAddressTypes, value); }
AddressTypeEnum getOdStringAsAddressTypeEnum(const OdString& text) { return AddressTypeEnum(valueOf(kAddressTypes, text)); }
void getAddressTypeEnumAsOdStringArray(OdArray<OdString>& texts) { appendTexts(kAddressTypes, texts); }
OdString getChangeActionEnumAsOdString(ChangeActionEnum value) { return textOf(kChangeActions, value); }
ChangeActionEnum getOdStringAsChangeActionEnum(const OdString& text) { return ChangeActionEnum(valueOf(kChangeActions, text)); }
void getChangeActionEnumAsOdStringArray(OdArray<OdString>& texts) { appendTexts(kChangeActions, texts); }
OdString getStateEnumAsOdString(StateEnum value) { return textOf(kStates, value); }
StateEnum getOdStringAsStateEnum(const OdString& text) { return StateEnum(valueOf(kStates, text)); }
void getStateEnumAsOdStringArray(OdArray<OdString>& texts) { appendTexts(kStates, texts); }
} // namespace type

const OdString& trNotAvailable() { return notAvailableText; }

OdString getAddressTypeEnumAsString(type::AddressTypeEnum value)
{
  // The range test keeps the index inside the five texts: 9 reads as the user-defined entry.
  return translatedAddressTypes()[value >= type::OFFICE && value <= type::DISTRIBUTIONPOINT ? value
                                                                                          : type::ADDRESS_USERDEFINED];
}

type::AddressTypeEnum getAddressTypeEnum(const OdString& text)
{
  // The loop stops before the user-defined entry because the fallback below returns that value
  // anyway.
  for (int i = type::OFFICE; i <= type::DISTRIBUTIONPOINT; ++i)
    if (text == translatedAddressTypes()[i])
      return type::AddressTypeEnum(i);
  return type::ADDRESS_USERDEFINED;
}

GlobalId generateGloballyUniqueId()
{
  const OdDAI::CompressedGUID guid = OdDAI::CompressedGUID::generate();
  GlobalId id;
  // Copies the 22 characters without a terminator, so id.data() must not be used as a C string.
  std::memcpy(id.data(), guid.c_str(), id.size());
  return id;
}

OdDAI::CompressedGUID getOdIfcGUID(const GlobalId& id)
{
  OdDAI::CompressedGUID guid;
  // The length is passed because the array has no terminating zero to stop at.
  guid = OdAnsiString(id.data(), int(id.size()));
  return guid;
}

OdString getGloballyUniqueIdAsOdString(const GlobalId& id)
{
  return OdString(OdAnsiString(id.data(), int(id.size())));
}

QString getGloballyUniqueIdAsQString(const GlobalId& id)
{
  return QString::fromLatin1(id.data(), int(id.size()));
}

Identifier getAsIdentifier(const OdString& text)
{
  return identifierOfBytes(text.toQString().toUtf8());
}

Identifier getAsIdentifier(const QString& text)
{
  return identifierOfBytes(text.toUtf8());
}

OdString getIdentifierAsOdString(const Identifier& identifier)
{
  const char* p = identifier.data();
  // A full 255-byte identifier has no zero at its end, so the search for one is bounded by the
  // array size.
  const size_t n = strnlen(p, identifier.size());
  return OdString::fromQString(QString::fromUtf8(p, int(n)));
}

OdAnsiString getOdAnsiString(const OdString& text)
{
  OdAnsiString encoded;
  if (!OdDAI::Utils::encodeText(text, encoded, 0))
    throw OdError(eTextEncodingFailed);
  return encoded;
}

QString timestampToQString(long seconds)
{
  // The result depends on the time zone of the machine. Seconds before 1970 are negative and work
  // too.
  return QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC).toLocalTime().toString(
    QStringLiteral("yyyy.MM.dd hh:mm:ss"));
}

OdString delPath(const OdString& path, const OdString& prefix)
{
  if (prefix.isEmpty())
    return path;
  // Removal is not limited to the start: "a/x/a/y" without "a/" becomes "x/y".
  return OdString::fromQString(path.toQString().remove(prefix.toQString(), Qt::CaseSensitive));
}
} // namespace bim
} // namespace kvn
