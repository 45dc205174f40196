#ifndef OD_DB_ACCESSORS_H
#define OD_DB_ACCESSORS_H

// Definitions of plain accessors of database objects: each getter checks
// read access and each setter write access before touching the member.

#define ODDB_GET(Class, Type, name, member)                                                        \
  Type Class::name() const                                                                         \
  {                                                                                                \
    assertReadEnabled();                                                                           \
    return member;                                                                                 \
  }
#define ODDB_SET(Class, ParamType, name, member)                                                   \
  void Class::name(ParamType value)                                                                \
  {                                                                                                \
    assertWriteEnabled();                                                                          \
    member = value;                                                                                \
  }
// Getter and setter of one type (a value, or a reference type for both).
#define ODDB_GET_SET(Class, Type, Getter, Setter, member)                                          \
  ODDB_GET(Class, Type, Getter, member)                                                            \
  ODDB_SET(Class, Type, Setter, member)
// A getter by value and a setter by const reference.
#define ODDB_GET_SET_REF(Class, Type, Getter, Setter, member)                                      \
  ODDB_GET(Class, Type, Getter, member)                                                            \
  ODDB_SET(Class, const Type&, Setter, member)
// A getter of two values through references and a setter of both.
#define ODDB_GET_SET_PAIR(Class, Type1, Param1, Type2, Param2, Getter, Setter, m1, m2)             \
  void Class::Getter(Type1& v1, Type2& v2) const                                                   \
  {                                                                                                \
    assertReadEnabled();                                                                           \
    v1 = m1;                                                                                       \
    v2 = m2;                                                                                       \
  }                                                                                                \
  void Class::Setter(Param1 v1, Param2 v2)                                                         \
  {                                                                                                \
    assertWriteEnabled();                                                                          \
    m1 = v1;                                                                                       \
    m2 = v2;                                                                                       \
  }
// An enumeration kept in a 16-bit member.
#define ODDB_GET_SET_ENUM(Class, Type, Getter, Setter, member)                                     \
  Type Class::Getter() const                                                                       \
  {                                                                                                \
    assertReadEnabled();                                                                           \
    return static_cast<Type>(member);                                                              \
  }                                                                                                \
  void Class::Setter(Type value)                                                                   \
  {                                                                                                \
    assertWriteEnabled();                                                                          \
    member = static_cast<OdInt16>(value);                                                          \
  }
// One bit of a flags member.
#define ODDB_FLAG(Class, getter, setter, flags, bit)                                               \
  bool Class::getter() const                                                                       \
  {                                                                                                \
    assertReadEnabled();                                                                           \
    return (flags & (bit)) != 0;                                                                   \
  }                                                                                                \
  void Class::setter(bool value)                                                                   \
  {                                                                                                \
    assertWriteEnabled();                                                                          \
    flags = static_cast<decltype(flags)>(value ? (flags | (bit)) : (flags & ~(bit)));              \
  }

// A normal setter: a zero vector is refused ("The normal of <what> cannot be
// a zero vector"), any other is kept as its unit vector.
#define ODDB_SET_NORMAL(Class, what, member)                                                       \
  void Class::setNormal(const OdGeVector3d& normal)                                                \
  {                                                                                                \
    if (normal.isZeroLength())                                                                     \
      throw OdError(eInvalidInput, OD_T("The normal of " what " cannot be a zero vector"));         \
    assertWriteEnabled();                                                                          \
    member = normal.normal();                                                                      \
  }

// The normal's getter and its checked setter (ODDB_SET_NORMAL) of a class
// that keeps it in m_normal.
#define ODDB_GET_SET_NORMAL(Class, what)                                                           \
  ODDB_GET(Class, OdGeVector3d, normal, m_normal)                                                  \
  ODDB_SET_NORMAL(Class, what, m_normal)
// A getter that copies the member into its argument (eOk).
#define ODDB_GET_INTO(Class, Type, name, member)                                                   \
  OdResult Class::name(Type& value) const                                                          \
  {                                                                                                \
    assertReadEnabled();                                                                           \
    value = member;                                                                                \
    return eOk;                                                                                    \
  }
// A setter of the element of an index (eInvalidIndex outside the array).
#define ODDB_SET_AT(Class, ParamType, name, array)                                                 \
  OdResult Class::name(OdInt32 index, ParamType value)                                             \
  {                                                                                                \
    assertReadEnabled();                                                                           \
    if (index < 0 || static_cast<OdUInt32>(index) >= array.size())                                 \
      return eInvalidIndex;                                                                        \
    assertWriteEnabled();                                                                          \
    array[index] = value;                                                                          \
    return eOk;                                                                                    \
  }
// A setter of a value that must be positive: any other is refused
// (eInvalidInput, "<what> must be positive").
#define ODDB_SET_POSITIVE(Class, Setter, member, what)                                             \
  void Class::Setter(double value)                                                                 \
  {                                                                                                \
    if (!(value > 0.0))                                                                            \
      throw OdError(eInvalidInput, OD_T(what " must be positive"));                                \
    assertWriteEnabled();                                                                          \
    member = value;                                                                                \
  }
// Its getter and that setter.
#define ODDB_GET_SET_POSITIVE(Class, Getter, Setter, member, what)                                 \
  ODDB_GET(Class, double, Getter, member)                                                          \
  ODDB_SET_POSITIVE(Class, Setter, member, what)
// The same with the thickness accessors (m_thickness).
#define ODDB_THICKNESS_NORMAL(Class, what)                                                         \
  ODDB_GET_SET(Class, double, thickness, setThickness, m_thickness)                                \
  ODDB_GET_SET_NORMAL(Class, what)

#endif
