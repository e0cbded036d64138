#pragma once
// A document's template commands: Save as template (pending edits end,
// each changed design is saved or dropped, the save sheet asks name,
// family folder and rows, then the list is written as a personal
// template), and New from template (the chooser on a new untitled
// document). They are installed as the application's commands.

#include "services/QVModelSaveWindow.h"

class QVDocument;

namespace QVDocumentModel {

// The menu command.
void qvSaveDocumentAsModel(QVDocument &document);
// The writer, at the end of the save sheet (and of the comment sheet):
// code 1 writes the info's path; any other code does nothing.
void qvSaveDocumentAsModelWithInfoComment(QVDocument &document, const QVModelSaveInfo &info, int code);
// Opens the comment sheet for the info; its end goes to the writer.
void qvSaveDocumentAsModelGetComment(QVDocument &document, const QVModelSaveInfo &info);
// The chooser on a new document, or the folder's error.
void qvNewDocumentFromModel(QVDocument &document);
// Installs both as the application's commands.
void installApplicationCommands();

} // namespace QVDocumentModel
