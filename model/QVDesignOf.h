#pragma once
// What each kind of design (QVLabel, QVSheet) adds to QVDesign, written
// once from the kind's traits (QVDesignTraits): its class and keys in
// archives, how it keeps its print settings, the design a new list starts
// with and copies of its own type. A kind adds only its own names for
// these calls.

#include "model/QVDesign.h"
#include "model/QVDesignTraits.h"

#include <memory>

template <typename Design> class QVDesignOf : public QVDesign
{
public:
    using Traits = QVDesignTraits<Design>;
    using DesignPtr = std::shared_ptr<Design>;
    static constexpr QLatin1StringView kFormatKey = Traits::kFormatKey;

    // The design a new list starts with: the first favourite; else the
    // first built-in design, marked as one; else a new design. The list
    // keeps its own copy.
    static DesignPtr defaultDesign();
    // A design of its own: every field copied, the graphics as their
    // mutable copies.
    DesignPtr mutableCopy() const;

    // QVCoding
    QString archiveClassName() const override { return QString(Traits::kClassName); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override { encodeDesignWithCoder(coder, keys()); }
    void initWithCoder(QVKeyedUnarchiver &coder) override { initDesignWithCoder(coder, keys()); }

    static const Keys &keys();

protected:
    QVDesignOf() = default;
    QVDesignOf(const QVDesignOf &) = default;
    QVDesignOf &operator=(const QVDesignOf &) = default;

    // Margins 0; scale 1 for a kind that prints at scale 1, else the scale
    // given.
    void normalizePrintInfo(QVPrintInfo &info) const override;
    QString nameTable() const override { return QString(Traits::kClassName); }
};
