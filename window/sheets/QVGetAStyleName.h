#pragma once
// The style-name sheet: the name sheet with a favourites box. The names it
// tests against are the favourites' while the box is on, else the list's
// own; saving into the built-in styles (flag 0x20000000) tests the
// built-in names and turns the box off. The result is the name and the
// flags: 0x10000000 for the favourites, 0x20000000 kept for the built-ins.
#include "document/QVNameValidation.h"
#include "window/sheets/QVGetAName.h"

class QCheckBox;

class QVGetAStyleName : public QVGetAName
{
    Q_OBJECT
public:
    QVGetAStyleName(const Request &request, quint32 styleFlags, const QVNameValidation::DesignNames &names,
                    QWidget *parent = nullptr);

    void setStyleFlags(quint32 flags);
    quint32 styleFlags() const;
    QCheckBox *preferredButton() const { return mPreferredButton; }

protected:
    QVNameValidation::State validate(const QString &text) const override;

private:
    QVNameValidation::DesignNames mNames;
    quint32 mStyleFlags = 0;
    QCheckBox *mPreferredButton = nullptr;
};
