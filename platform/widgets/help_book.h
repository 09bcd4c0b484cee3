#pragma once
// A program's help file: a folder of HTML topics keyed by context number.
//
//   <program>/help/index.html      the contents (the index command, context 0)
//   <program>/help/<context>.html  the topic of one context number (3010.html)
//   <program>/help/help.map        optional: "<context> <topic file>" per line, for
//                                  numbers that share a topic; '#' starts a comment
//   <program>/help/helponhelp.html optional: how to use the help window
//
// A help file name such as "TAVIRO.HLP" names the folder "taviro/help" under the
// suite's data folders; a name that is itself a folder is taken as it is.
#include <cstdint>
#include <map>

#include <QString>
#include <QStringList>

namespace platform {

class HelpBook {
 public:
  // Finds the folder of a help file name; an empty book when there is none.
  static HelpBook Open(const QString& helpFile);
  // Folders searched for "<program>/help", before the built-in ones (tests, packagers).
  static void AddSearchRoot(const QString& root);
  static QStringList SearchRoots();

  bool IsValid() const { return !folder_.isEmpty(); }
  const QString& Folder() const { return folder_; }
  // The topic file of a context number: the map's entry, else <context>.html;
  // empty when neither exists.
  QString Topic(uint32_t context) const;
  // index.html, or empty when the book has none.
  QString Index() const;
  QString HelpOnHelp() const;

 private:
  QString folder_;
  std::map<uint32_t, QString> map_;
};

}  // namespace platform
