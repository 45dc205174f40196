#ifndef KVN_ANIMATION_KEY_VALUE_H
#define KVN_ANIMATION_KEY_VALUE_H

// The filed bytes of one keyframe value: the variant as a QDataStream of
// stream version Qt 5.15 writes it (big-endian: a 32-bit type id, a null
// byte, then the value).
//
// Reading decodes only the value forms keyframes use (bool, the integer
// kinds, double, string, string list and nested lists of these, at most
// kvnKeyValueDepthLimit deep) and checks every length against the bytes
// there are; anything else reads as an invalid variant.
#include <QByteArray>
#include <QVariant>

const int kvnKeyValueDepthLimit = 16;

QByteArray kvnKeyframeValueBytes(const QVariant& value);
QVariant kvnKeyframeValueFromBytes(const QByteArray& bytes);

#endif
