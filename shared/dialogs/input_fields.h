#pragma once
// The checked input fields of the parameter dialogs. A field attaches to the
// dialog's edit control "id<n>" (made when the dialog has none), filters what is
// typed, and answers Valid() when OK is pressed: a wrong text shows the field's
// message with its name as caption, selects the text and keeps the focus there.
//
//   auto* address = Fields().Number(101, QStringLiteral("Adresse"), 0, maxMagAdr);
//   Fields().Number(111, QStringLiteral("Anzahl Impulse"), 1, 10)->Bind(&impulses);
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QScrollBar>

#include "shared/dialogs/model/field_rules.h"

class QWidget;

namespace dialogs {

class Field : public QObject {
  Q_OBJECT

 public:
  Field(QWidget* dialog, int id, const QString& name, int length);
  QLineEdit* Edit() const { return edit_; }
  const QString& Name() const { return name_; }
  int Id() const { return id_; }
  QString Text() const;
  void SetText(const QString& text);

  // False after telling the user what is wrong; the field then has the focus.
  bool Valid();
  // Selects the whole text and gives the field the focus.
  void FocusAll();
  // Writes the field's value to where it was bound (after OK, once all are valid).
  void Store() {
    if (store_) store_();
  }

 protected:
  virtual FieldVerdict Check(const QString& text) const = 0;
  virtual bool Accepts(QChar) const { return true; }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QLineEdit> edit_;
  QString name_;
  int id_;

 protected:
  std::function<void()> store_;
};

class NumberField : public Field {
  Q_OBJECT

 public:
  // width 0: as wide as min and max need; size: the transfer size, 1, 2 or 4 bytes.
  NumberField(QWidget* dialog, int id, const QString& name, int width, int32_t min, int32_t max,
              int32_t divisor = 1, int size = 4);
  const NumberRule& Rule() const { return rule_; }
  // The text read into the transfer size; 0 when it is no number.
  int32_t Value() const;
  void SetValue(int32_t value);
  // Shows *target now and writes the value back to it on OK.
  template <typename T>
  NumberField* Bind(T* target) {
    static_assert(std::is_integral_v<T>, "a number field binds to an integer");
    SetValue(static_cast<int32_t>(*target));
    store_ = [this, target] { *target = static_cast<T>(Value()); };
    return this;
  }

 protected:
  FieldVerdict Check(const QString& text) const override { return rule_.Check(text); }
  bool Accepts(QChar c) const override { return NumberCharAccepted(c); }

 private:
  NumberRule rule_;
};

class RealField : public Field {
  Q_OBJECT

 public:
  RealField(QWidget* dialog, int id, const QString& name, int width, double min, double max, int decimals);
  const RealRule& Rule() const { return rule_; }
  double Value() const;  // a comma counts as the decimal point; 0 when no number
  void SetValue(double value);
  RealField* Bind(double* target) {
    SetValue(*target);
    store_ = [this, target] { *target = Value(); };
    return this;
  }

 protected:
  FieldVerdict Check(const QString& text) const override { return rule_.Check(text); }
  bool Accepts(QChar c) const override { return RealCharAccepted(c); }

 private:
  RealRule rule_;
};

class RequiredField : public Field {
  Q_OBJECT

 public:
  RequiredField(QWidget* dialog, int id, const QString& name, int length);
  RequiredField* Bind(QString* target) {
    SetText(*target);
    store_ = [this, target] { *target = Text(); };
    return this;
  }

 protected:
  FieldVerdict Check(const QString& text) const override { return CheckRequired(text); }
};

class FileNameField : public Field {
  Q_OBJECT

 public:
  FileNameField(QWidget* dialog, int id, const QString& name, int length, FileNameMode mode);
  FileNameField* Bind(QString* target) {
    SetText(*target);
    store_ = [this, target] { *target = Text().trimmed(); };
    return this;
  }

 protected:
  FieldVerdict Check(const QString& text) const override { return CheckFileName(text, mode_); }

 private:
  FileNameMode mode_;
};

// A small vertical scroll bar "id<n>" beside a number field: the upper arrow adds
// the step, the lower one subtracts it.
class SpinBar : public QObject {
  Q_OBJECT

 public:
  SpinBar(QWidget* dialog, int id, int16_t step, NumberField* field);
  QScrollBar* Bar() const { return bar_; }
  // One click: +1 for the upper arrow, -1 for the lower one.
  void Click(int direction);

 private:
  QPointer<QScrollBar> bar_;
  int16_t step_;
  NumberField* field_;
};

// The fields of one dialog, asked in the order they were declared.
class FieldForm {
 public:
  explicit FieldForm(QWidget* dialog) : dialog_(dialog) {}

  NumberField* Number(int id, const QString& name, int32_t min, int32_t max, int32_t divisor = 1,
                      int size = 4, int width = 0);
  RealField* Real(int id, const QString& name, int width, double min, double max, int decimals);
  RequiredField* Required(int id, const QString& name, int length);
  FileNameField* FileName(int id, const QString& name, int length, FileNameMode mode);
  SpinBar* Spin(int id, int16_t step, NumberField* field);

  // Every field valid? Stops at the first refusal, which has the focus then.
  bool Valid();
  // Every bound field writes its value back.
  void Store();
  const std::vector<Field*>& All() const { return fields_; }

 private:
  QWidget* dialog_;
  std::vector<Field*> fields_;  // children of the dialog
};

}  // namespace dialogs
