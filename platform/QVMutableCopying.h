#pragma once
// Objects that give a mutable copy of themselves: a copy the caller owns
// and may change without touching the original, detached from whatever
// shows the original, its mutable parts copied in turn. The designs copy the
// archived objects they hold (their graphics) through this, without knowing
// their classes.

#include "platform/QVCoding.h"

#include <memory>

class QVMutableCopying
{
public:
    virtual ~QVMutableCopying() = default;

    virtual std::shared_ptr<QVMutableCopying> mutableCopy() const = 0;

    // The mutable copy of an archived object that gives one; null for one
    // that does not (or for null).
    static QVCodingPtr mutableCopyOf(const QVCodingPtr &object)
    {
        const auto copying = std::dynamic_pointer_cast<QVMutableCopying>(object);
        return copying ? std::dynamic_pointer_cast<QVCoding>(copying->mutableCopy()) : nullptr;
    }
};
