#pragma once
// The sheets of saving a list as a template. The save sheet asks the
// template's name, the family folder of the personal templates that
// receives it (with a small sheet that makes a new family folder) and
// whether the rows are kept; a name already used there turns Save into
// Replace. The comment sheet asks a rich-text comment and an optional
// password for the template. Both fill the flow's info and hand it back.

#include "platform/QVFoundationValues.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVSheetPresenter;
class QVTextViewHTML;

// What the flow carries from one step to the next.
struct QVModelSaveInfo
{
    QString modelName;        // proposed name; empty for an untitled document
    bool dataSavable = false; // the list has rows: the keep-rows box is offered
    bool dataSave = false;
    QString filePath; // the file to write, set by the save sheet
    std::optional<QVAttributedString> comment;
    QString password; // the template's own, from the comment sheet
};

class QVModelSaveWindow : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char *kModelExtension = "quirelmodel";
    using Ended = std::function<void(int code, const QVModelSaveInfo &info)>;

    // Begins the sheet through the presenter; `ended` gets 1 and the info
    // with its path, or 0.
    static QVModelSaveWindow *showModelSaveWindow(QWidget *parent, QVSheetPresenter &presenter,
                                                  const QVModelSaveInfo &info, Ended ended);

    // Whether the name is one the save sheet takes: one path component,
    // not blank once trimmed.
    static bool isAcceptableName(const QString &name);
    // The file of a template name in a family (" " for the top level) of
    // the personal folder; empty when the name is not acceptable or the
    // path would leave the folder.
    static QString modelPath(const QString &folder, const QString &family, const QString &name);

    QLineEdit *nameField() const { return mModelName; }
    QComboBox *folderPopUpButton() const { return mModelFolderPopUpButton; }
    QCheckBox *dataButton() const { return mModelDataButton; }
    QPushButton *saveButton() const { return mModelSaveButton; }
    QLabel *errorTextField() const { return mModelErrorTextField; }
    QString chosenFamily() const;

    void validateModelSaveButton();
    // Rebuilds the folder pop-up, the given family chosen (the top level
    // when none or not found).
    void modelUpdateFolderPopUpButton(const QString &family);
    // The new family sheet: `name` is created and chosen; its error shows
    // when it cannot be.
    void createModelFamily(const QString &name);
    // Opens the new-folder sheet.
    void showCreateFolderWindow();
    QDialog *folderWindow() const { return mFolderWindow; }

private:
    QVModelSaveWindow(QWidget *parent, QVSheetPresenter &presenter, const QVModelSaveInfo &info, Ended ended);
    ~QVModelSaveWindow() override;
    void sheetDidEnd(int code);
    // The presenter of the sheets over this one: the document window's
    // shows one sheet at a time and would keep them waiting until this one
    // ends, so a real presenter of this sheet's own takes them.
    QVSheetPresenter &folderPresenter();

    QVSheetPresenter &mPresenter;
    std::unique_ptr<QVSheetPresenter> mOwnPresenter;
    QVModelSaveInfo mInfo;
    Ended mEnded;
    QLineEdit *mModelName = nullptr;
    QComboBox *mModelFolderPopUpButton = nullptr;
    QCheckBox *mModelDataButton = nullptr;
    QLabel *mModelErrorTextField = nullptr;
    QPushButton *mModelSaveButton = nullptr;
    QDialog *mFolderWindow = nullptr;
    QLineEdit *mFolderName = nullptr;
    QLabel *mFolderErrorTextField = nullptr;
    QPushButton *mFolderCreateButton = nullptr;
    bool mUpdating = false;
};

class QVModelCommentWindow : public QDialog
{
    Q_OBJECT
public:
    using Ended = std::function<void(int code, const QVModelSaveInfo &info)>;
    static QVModelCommentWindow *showModelCommentWindow(QWidget *parent, QVSheetPresenter &presenter,
                                                        const QVModelSaveInfo &info, Ended ended);

    QVTextViewHTML *commentTextView() const { return mCommentTextView; }
    QCheckBox *passwordButton() const { return mPasswordButton; }
    QLineEdit *passwordTextField() const { return mPasswordTextField; }
    QPushButton *okButton() const { return mOKButton; }
    void passwordButtonAction();
    void controlTextDidChange();

private:
    QVModelCommentWindow(QWidget *parent, const QVModelSaveInfo &info, Ended ended);
    void sheetDidEnd(int code);

    QVModelSaveInfo mInfo;
    Ended mEnded;
    QVTextViewHTML *mCommentTextView = nullptr;
    QCheckBox *mPasswordButton = nullptr;
    QLineEdit *mPasswordTextField = nullptr;
    QPushButton *mOKButton = nullptr;
};
