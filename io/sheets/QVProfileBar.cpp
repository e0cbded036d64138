#include "io/sheets/QVProfileBar.h"

#include "platform/QVBundle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QVProfileBar::QVProfileBar(bool withReset, QWidget *parent) : QWidget(parent)
{
    const auto text = [](const char *key) { return QVLocalizedString(QString::fromUtf8(key)); };
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(text("Import_Profil"), this));
    mProfiles = new QComboBox(this);
    mProfiles->setObjectName(QStringLiteral("profiles"));
    mProfiles->setMinimumContentsLength(14);
    row->addWidget(mProfiles, 1);
    mName = new QLineEdit(this);
    mName->setObjectName(QStringLiteral("profileName"));
    mName->setPlaceholderText(text("Import_Profil_Nom"));
    row->addWidget(mName, 1);
    auto *save = new QPushButton(text("Import_Profil_Enregistrer"), this);
    auto *remove = new QPushButton(text("Import_Profil_Supprimer"), this);
    QList<QPushButton *> buttons{save, remove};
    if (withReset) {
        auto *reset = new QPushButton(text("Import_Profil_Retablir"), this);
        connect(reset, &QPushButton::clicked, this, &QVProfileBar::resetRequested);
        buttons.append(reset);
    }
    for (QPushButton *button : buttons) {
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    reload({});

    connect(mProfiles, &QComboBox::activated, this, [this](int index) {
        if (index > 0)
            emit applyRequested(mProfiles->itemText(index));
    });
    // A typed name saves a new profile; without one the chosen profile is
    // saved again.
    connect(save, &QPushButton::clicked, this, [this] {
        const QString name = mName->text().trimmed().isEmpty() ? currentName() : mName->text().trimmed();
        if (name.isEmpty())
            return;
        mName->clear();
        emit saveRequested(name);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (!currentName().isEmpty())
            emit deleteRequested(currentName());
    });
}

void QVProfileBar::reload(const QStringList &names, const QString &current)
{
    mProfiles->clear();
    mProfiles->addItem(QVLocalizedString(QStringLiteral("Import_Profil_Aucun")));
    mProfiles->addItems(names);
    mProfiles->setCurrentIndex(std::max(0, mProfiles->findText(current)));
}

QString QVProfileBar::currentName() const
{
    return mProfiles->currentIndex() > 0 ? mProfiles->currentText() : QString();
}
