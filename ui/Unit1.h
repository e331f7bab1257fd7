// The update window and the registration run it starts by itself.
#pragma once
#include "platform/forms/form.h"
#include "platform/forms/std_controls.h"
#include "platform/forms/timer.h"
#include "platform/sql/sql_query.h"

class TForm1 : public orv::TForm {
public:
    explicit TForm1(orv::TComponent* owner);
    const char* ClassName() const override { return "TForm1"; }

    orv::TSQLQuery* SQLQuery1 = nullptr;
    orv::TSpeedButton* SpeedButton1 = nullptr;
    orv::TMemo* Memo1 = nullptr;
    orv::TXPManifest* XPManifest1 = nullptr;
    orv::TProgressBar* ProgressBar1 = nullptr;
    orv::TLabel* Label1 = nullptr;
    orv::TTimer* Timer1 = nullptr;

    void SpeedButton1Click(orv::TObject* Sender);
    void FormCreate(orv::TObject* Sender);
    void Timer1Timer(orv::TObject* Sender);

    // True once the package's models were committed and the run's report of
    // it shown: a run that fails after the commit counts as failed.
    bool RegistrationSucceeded() const noexcept { return succeeded_; }
    // True while the registration's database work runs (it may be inside
    // its transaction).
    bool RegistrationRunning() const noexcept { return running_; }

private:
    bool RegisterModels();
    void RunStatement(const char* sql);
    void Report(const char* labelText, const char* boxText, UINT icon);
    void ReportFailure() noexcept;

    bool succeeded_ = false;
    bool running_ = false;
};

extern TForm1* Form1;
