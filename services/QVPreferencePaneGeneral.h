#pragma once
// The first pane of the preferences: the theme (applied at once), whether a
// document is made at launch and what every new untitled document is made
// of, the reopening of the documents of the last session, four
// confirmations of the task and design commands, and the contrast of
// selected rows. Every setting but the theme is undoable and stored by
// save(), which switching away from the pane and closing the window run.

#include "services/QVModelSelectionDelegate.h"
#include "services/QVPreferencePane.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;

class QVPreferencePaneGeneral : public QVPreferencePane, public QVModelSelectionDelegate
{
    Q_OBJECT
public:
    static constexpr const char *kCreateDocumentKey = "QVPreference_General_Create_Document";
    static constexpr const char *kCreateDocumentTypeKey = "QVPreference_General_Create_Document_Type";
    static constexpr const char *kCreateDocumentModelKey = "QVPreference_General_Create_Document_Model";
    static constexpr const char *kLastUsedDocumentsOpenKey = "QVPreference_General_Last_Used_Documents_Open";
    static constexpr const char *kSaveTaskKey = "gQVUserDefaultsSaveTaskConfirmation";
    static constexpr const char *kSaveDecorKey = "gQVUserDefaultsSaveDecorConfirmation";
    static constexpr const char *kDeleteTaskKey = "gQVUserDefaultsDeleteTaskConfirmation";
    static constexpr const char *kDeleteDecorKey = "gQVUserDefaultsDeleteDecorConfirmation";
    static constexpr const char *kContrastSelectionKey = "QVPreference_List_Contrast_Selection";
    static constexpr const char *kListPreferencesDidChangeNotification =
        "QVListPreferencesDidChangeNotification";
    // The height of the pane with and without the theme's controls.
    static constexpr int kHeightWithThemes = 296;
    static constexpr int kHeightWithoutThemes = 236;

    // Opens the template chooser on `window` for `delegate`; the pane asks
    // it when the user picks "a given template".
    using ModelChooser = std::function<void(QWidget *window, QVModelSelectionDelegate *delegate)>;
    static void setModelChooser(ModelChooser chooser);

    QVPreferencePaneGeneral();
    ~QVPreferencePaneGeneral() override;

    QString paneNameKey() const override;
    QString paneClassName() const override { return QStringLiteral("QVPreferencePaneGeneral"); }
    void load() override;
    bool save() override;
    bool shouldClose() override { return save(); }

    // The settings as the pane holds them.
    bool createDocument() const { return mCreateDocument; }
    int createDocumentType() const { return mCreateDocumentType; }
    QString createDocumentModel() const { return mCreateDocumentModel; }
    bool openLastUsedDocuments() const { return mOpenLastUsedDocuments; }
    bool saveTask() const { return mSaveTask; }
    bool saveDecor() const { return mSaveDecor; }
    bool deleteTask() const { return mDeleteTask; }
    bool deleteDecor() const { return mDeleteDecor; }
    bool useSelectionContrast() const { return mUseSelectionContrast; }

    // The changes, each undoable.
    void createDocumentActionInDirty(bool value, bool dirty);
    void createDocumentTypeActionInCreateDocumentModelInDirty(int type, const QString &model, bool dirty);
    void openLastUsedDocumentsActionInDirty(bool value, bool dirty);
    void saveTaskActionInDirty(bool value, bool dirty);
    void saveDecorActionInDirty(bool value, bool dirty);
    void deleteTaskActionInDirty(bool value, bool dirty);
    void deleteDecorActionInDirty(bool value, bool dirty);
    void useSelectionContrastButtonActionInDirty(bool value, bool dirty);
    // Shows the current kind in the pop-up.
    void loadCreateDocumentType();

    void qvModelSelectionWindowSelected(const QVModelPtr &model) override;
    void qvModelSelectionWindowCanceled() override;

    QCheckBox *createDocumentButton() const { return mCreateDocumentButton; }
    QComboBox *createDocumentMenu() const { return mCreateDocumentMenu; }
    QCheckBox *openLastUsedDocumentsButton() const { return mOpenLastUsedDocumentsButton; }
    QCheckBox *saveTaskButton() const { return mSaveTaskButton; }
    QCheckBox *saveDecorButton() const { return mSaveDecorButton; }
    QCheckBox *deleteTaskButton() const { return mDeleteTaskButton; }
    QCheckBox *deleteDecorButton() const { return mDeleteDecorButton; }
    QCheckBox *useSelectionContrastButton() const { return mUseSelectionContrastButton; }
    QComboBox *ambianceMenu() const { return mAmbianceMenu; }

public slots:
    void createDocumentMenuAction();
    void ambianceMenuAction();

protected:
    QWidget *makeView() override;

private:
    void changeBool(bool &field, QCheckBox *button, bool value, bool dirty, const char *undoKey,
                    void (QVPreferencePaneGeneral::*operation)(bool, bool));

    QCheckBox *mCreateDocumentButton = nullptr;
    bool mCreateDocument = true;
    QComboBox *mCreateDocumentMenu = nullptr;
    int mCreateDocumentType = 1;
    QString mCreateDocumentModel;
    QCheckBox *mOpenLastUsedDocumentsButton = nullptr;
    bool mOpenLastUsedDocuments = true;
    QCheckBox *mSaveTaskButton = nullptr;
    QCheckBox *mSaveDecorButton = nullptr;
    QCheckBox *mDeleteTaskButton = nullptr;
    QCheckBox *mDeleteDecorButton = nullptr;
    bool mSaveTask = false;
    bool mSaveDecor = true;
    bool mDeleteTask = true;
    bool mDeleteDecor = true;
    QCheckBox *mUseSelectionContrastButton = nullptr;
    bool mUseSelectionContrast = true;
    QLabel *mAmbianceMainTitle = nullptr;
    QLabel *mAmbianceTitle = nullptr;
    QComboBox *mAmbianceMenu = nullptr;
};
