#ifndef KVN_BIM_TYPES_H
#define KVN_BIM_TYPES_H

// IFC concepts in the BIM objects' own small types: enumerations with their
// texts both ways, global ids, 255-byte identifiers and text helpers.
#include "OdArray.h"
#include "OdDAI.h"
#include "OdString.h"

#include <QString>

#include <array>

namespace kvn
{
namespace bim
{
namespace type
{
enum RoleEnum : OdInt32
{
  SUPPLIER, MANUFACTURER, CONTRACTOR, SUBCONTRACTOR, ARCHITECT, STRUCTURALENGINEER, COSTENGINEER, CLIENT,
  BUILDINGOWNER, BUILDINGOPERATOR, MECHANICALENGINEER, ELECTRICALENGINEER, PROJECTMANAGER, FACILITIESMANAGER,
  CIVILENGINEER, COMMISSIONINGENGINEER, ENGINEER, OWNER, CONSULTANT, CONSTRUCTIONMANAGER,
  FIELDCONSTRUCTIONMANAGER, RESELLER, ROLE_USERDEFINED
};

enum WallTypeEnum : OdInt32
{
  MOVABLE, PARAPET, PARTITIONING, PLUMBINGWALL, SHEAR, SOLIDWALL, STANDARD, POLYGONAL, ELEMENTEDWALL,
  RETAININGWALL, WAVEWALL, WALL_USERDEFINED, WALL_NOTDEFINED
};

enum AddressTypeEnum : OdInt32
{
  OFFICE, SITE, HOME, DISTRIBUTIONPOINT, ADDRESS_USERDEFINED
};

enum ChangeActionEnum : OdInt32
{
  NOCHANGE, MODIFIED, ADDED, DELETED, CHANGE_NOTDEFINED
};

enum StateEnum : OdInt32
{
  READWRITE, READONLY, LOCKED, READWRITELOCKED, READONLYLOCKED
};

// The IFC schema's values, handed to the IFC export unchanged.
typedef OdIfc4x3_rc4::IfcElementCompositionEnum ElementCompositionEnum;

// Text of a value (empty outside the table); value of an exact text (OdError
// eInvalidInput otherwise); every text appended in value order.
OdString getRoleEnumAsOdString(RoleEnum value);
RoleEnum getOdStringAsRoleEnum(const OdString& text);
void getRoleEnumAsOdStringArray(OdArray<OdString>& texts);
OdString getWallTypeEnumAsOdString(WallTypeEnum value);
WallTypeEnum getOdStringAsWallTypeEnum(const OdString& text);
void getWallTypeEnumAsOdStringArray(OdArray<OdString>& texts);
OdString getAddressTypeEnumAsOdString(AddressTypeEnum value);
AddressTypeEnum getOdStringAsAddressTypeEnum(const OdString& text);
void getAddressTypeEnumAsOdStringArray(OdArray<OdString>& texts);
OdString getChangeActionEnumAsOdString(ChangeActionEnum value);
ChangeActionEnum getOdStringAsChangeActionEnum(const OdString& text);
void getChangeActionEnumAsOdStringArray(OdArray<OdString>& texts);
OdString getStateEnumAsOdString(StateEnum value);
StateEnum getOdStringAsStateEnum(const OdString& text);
void getStateEnumAsOdStringArray(OdArray<OdString>& texts);
} // namespace type

typedef std::array<char, 22> GlobalId;
typedef std::array<char, 255> Identifier;

// The translated "N/A".
const OdString& trNotAvailable();

// Translated address types; values past DISTRIBUTIONPOINT read as USERDEFINED,
// and texts that match none as well.
OdString getAddressTypeEnumAsString(type::AddressTypeEnum value);
type::AddressTypeEnum getAddressTypeEnum(const OdString& text);

GlobalId generateGloballyUniqueId();
OdDAI::CompressedGUID getOdIfcGUID(const GlobalId& id);
OdString getGloballyUniqueIdAsOdString(const GlobalId& id);
QString getGloballyUniqueIdAsQString(const GlobalId& id);

// UTF-8 bytes, zero padded; more than 255 bytes throws OdError eInvalidInput
// (nothing is cut).
Identifier getAsIdentifier(const OdString& text);
Identifier getAsIdentifier(const QString& text);
OdString getIdentifierAsOdString(const Identifier& identifier);

// The text in the IFC file's encoding; OdError eTextEncodingFailed when it cannot be encoded.
OdAnsiString getOdAnsiString(const OdString& text);
// Seconds since 1970 UTC as local "yyyy.MM.dd hh:mm:ss".
QString timestampToQString(long seconds);
// path with every occurrence of prefix removed.
OdString delPath(const OdString& path, const OdString& prefix);
} // namespace bim
} // namespace kvn

#endif
