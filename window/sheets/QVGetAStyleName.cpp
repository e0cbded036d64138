/*
 * Adds a favourites box to the name sheet and takes its state into both the name test and the
 * flags handed back. Flags enter through setStyleFlags, which sets up the box; from then on the
 * box alone decides the favourites flag that styleFlags returns, while the built-in flag is
 * remembered in mStyleFlags. Toggling the box repeats the name test, since it changes which names
 * count as used.
 */
#include "window/sheets/QVGetAStyleName.h"

#include "model/QVStyle.h"
#include "window/sheets/QVSheetSupport.h"

#include <QCheckBox>
#include <QLabel>

using QVSheetSupport::text;

QVGetAStyleName::QVGetAStyleName(const Request &request, quint32 styleFlags,
                                 const QVNameValidation::DesignNames &names, QWidget *parent)
    : QVGetAName(request, parent), mNames(names)
{
    setObjectName(QStringLiteral("QVGetAStyleName"));
    mPreferredButton = new QCheckBox(text(QVNameValidation::kSaveInFavorites), this);
    mPreferredButton->setObjectName(QStringLiteral("mPreferredButton"));
    connect(mPreferredButton, &QCheckBox::toggled, this, &QVGetAName::testNameAgain);
    addAccessory(mPreferredButton);
    setStyleFlags(styleFlags);
    // The base constructor cannot reach this class's validate, and setStyleFlags sets off a test
    // only if the box changes state, so the first full test is run here.
    testNameAgain();
}

void QVGetAStyleName::setStyleFlags(quint32 flags)
{
    // Stored before the box is touched: setChecked can emit toggled at once, and the test that
    // follows reads mStyleFlags.
    mStyleFlags = flags;
    if (flags & QVStyle::kSaveToBuiltIns) {
        messageField()->setText(request().builtInMessage.isEmpty() ? text("Nom du decor Quirel :")
                                                                   : request().builtInMessage);
        QPalette red = messageField()->palette();
        red.setColor(QPalette::WindowText, QColor(0xc0, 0x10, 0x10));
        messageField()->setPalette(red);
        mPreferredButton->setChecked(false);
        mPreferredButton->setEnabled(false);
    } else if (flags & QVStyle::kSaveToFavorites) {
        mPreferredButton->setChecked(true);
        mPreferredButton->setEnabled(true);
    }
}

quint32 QVGetAStyleName::styleFlags() const
{
    // Built afresh from the box, so unrelated bits are dropped: 0x10000001 going in with the box
    // left on comes out as 0x10000000.
    quint32 flags = mPreferredButton->isChecked() ? QVStyle::kSaveToFavorites : 0;
    if (mStyleFlags & QVStyle::kSaveToBuiltIns)
        flags |= QVStyle::kSaveToBuiltIns;
    return flags;
}

QVNameValidation::State QVGetAStyleName::validate(const QString &typed) const
{
    const bool toBuiltIns = (mStyleFlags & QVStyle::kSaveToBuiltIns) != 0;
    const bool toFavorites = mPreferredButton && mPreferredButton->isChecked();
    // The box says whether the name replaces a favourite.
    if (mPreferredButton)
        mPreferredButton->setText(text(QVNameValidation::favoritesTitle(typed, mNames)));
    return QVNameValidation::testDesignName(typed, mNames, toBuiltIns, toFavorites);
}
