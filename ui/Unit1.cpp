/*
 * Runs the main window: the constructor ties the controls to the handlers, and the handlers
 * redraw, clear and save the picture. Redraw takes a new bitmap, blackens it through the Clear
 * handler, counts the visits and then paints them. DrawWidth and DrawHeight hold the size of that
 * bitmap between commands, apart from the control's current size.
 */
#include "Unit1.h"

#include <memory>
#include <new>

#include "Extended.h"
#include "ExtendedTexts.h"
#include "Failures.h"
#include "FileNames.h"
#include "LocaleNumbers.h"
#include "MessageBoxes.h"
#include "Renderer.h"
#include "TApplication.h"
#include "VisitPicture.h"

// Redraw's progress callback sets the caption through this pointer, so it has to be set before the
// first Redraw.
TForm1* Form1 = nullptr;
int DrawWidth = 0;
int DrawHeight = 0;

TForm1::TForm1(QWidget* parent) : TForm(parent) {
  // Has to come first: it creates the controls whose events are assigned below.
  setupUi(this);
  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  OnResize = [this](TObject* sender) { FormResize(sender); };
  ScrollBar1->OnChange = [this](TObject* sender) { ScrollBar1Change(sender); };
  Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };
  Button2->OnClick = [this](TObject* sender) { Button2Click(sender); };
  Button3->OnClick = [this](TObject* sender) { Button3Click(sender); };
}

void TForm1::FormCreate(TObject* Sender) {
  const QString startValue = FloatToStrFixed(1.5L, 1);
  Edit1->SetText(startValue);
  Edit2->SetText(startValue);
  Edit3->SetText(startValue);
  FormResize(Sender);
  // No Redraw has run yet, so both draw sizes are still 0 and this fills an empty rectangle.
  Button3Click(Sender);
  ScrollBar1Change(Sender);
}

void TForm1::FormResize(TObject*) {
  Label5->SetCaption(IntToStr(Image1->Width()) + u'x' + IntToStr(Image1->Height()));
}

void TForm1::ScrollBar1Change(TObject*) { Label4->SetCaption(IntToStr(ScrollBar1->Position())); }

void TForm1::Button1Click(TObject* Sender) {
  // The memory of the picture and of its counts first: where it cannot be
  // had, the window keeps its last drawing.
  const int width = Image1->Width();
  const int height = Image1->Height();
  std::unique_ptr<TBitmap> bitmap;
  gyrel::VisitCounts visits;
  try {
    bitmap = std::make_unique<TBitmap>(width, height);
    visits.Reset(width, height);
  } catch (const std::bad_alloc&) {
    ShowMessage(Application->Dialogs(), QStringLiteral("Не хватает памяти для картинки ") + IntToStr(width) + u'x' +
                                            IntToStr(height) + QStringLiteral(". Уменьшите окно."));
    return;
  }
  // Set before the Clear handler is called below, which fills a rectangle of this size; with the
  // old size, a larger new bitmap would not be covered.
  DrawWidth = width;
  DrawHeight = height;
  Image1->Picture().SetBitmap(std::move(bitmap));
  Button3Click(Sender);

  // The parameters are read after the picture is cleared, so a text that is no number leaves a
  // black picture and the message.
  gyrel::MapParams params;
  try {
    params.a = gyrel::ToReal6(StrToFloat(Edit1->Text()));
    params.b = gyrel::ToReal6(StrToFloat(Edit2->Text()));
    params.c = gyrel::ToReal6(StrToFloat(Edit3->Text()));
  } catch (const EConvertError&) {
    ShowMessage(Application->Dialogs(), QStringLiteral("Извините, a,b,c не могут быть преобразованы как вещественные числа"));
    return;
  }
  const int n = ScrollBar1->Position();

  // The callback only counts and reports the percentage; PaintRendered puts the counts on the
  // canvas afterwards, even when the render throws.
  PaintRendered(visits, Image1->Canvas(), [&] {
    gyrel::RenderAttractor({params, n, DrawWidth, DrawHeight}, visits, [](const gyrel::Progress& progress) {
      Form1->SetCaption(IntToStr(progress.percent) + u'%');
    });
  });
  // Takes the place of the last percentage shown.
  Form1->SetCaption(QStringLiteral("Gyrel"));
}

void TForm1::Button2Click(TObject*) {
  if (!SaveDialog1->Execute(Application->ModalRunner())) return;
  const QString name = SaveFileName(SaveDialog1->FileName());
  // Asked about the name after its extension is replaced: for a chosen "plot.png" it is "plot.bmp"
  // that would be overwritten.
  if (FileExists(name)) {
    const QString question = QStringLiteral("Вы действительно хотите переписать ") + ExtractFileName(name) + u'?';
    // Any answer but Yes leaves the file alone.
    if (MessageDlg(Application->Dialogs(), question, mtConfirmation, {mbYes, mbNo}) != mrYes) return;
  }
  try {
    Image1->Picture().SaveToFile(name);
  } catch (const EFCreateError&) {
    ShowMessage(Application->Dialogs(),
                QStringLiteral("Не могу открыть ") + name + QStringLiteral(" для записи. Проверьте права доступа и диск."));
  }
}

QString SaveFileName(const QString& chosenName) {
  const QString name = ChangeFileExt(chosenName, QStringLiteral(".bmp"));
  // Four characters are ".bmp" alone, as even a name of one letter gives five.
  if (name.size() == 4) return QStringLiteral("morvexian.bmp");
  return name;
}

void TForm1::Button3Click(TObject*) {
  TCanvas& canvas = Image1->Canvas();
  canvas.Brush().Color = clBlack;
  // The size of the last Redraw, not of the control, which may have been resized since while the
  // bitmap stayed as it was.
  canvas.FillRect(Rect(0, 0, DrawWidth, DrawHeight));
}
