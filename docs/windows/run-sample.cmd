@echo off
rem Shows novlst.exe at work on a sample board of examples\, as run-sample.sh does on Linux:
rem a fresh working directory in %TEMP%, the sample listings dated today and an earlier
rem day's history, one real run, then every bulletin it wrote as a caller would see it.
rem
rem   run-sample.cmd       the sample board (examples\, its board in examples\board\)
rem   run-sample.cmd dos   the board copied from DOS (examples\dos-board\, drive C: as DOSBox
rem                        mounts it), run in its C:\PCB\NOVLST with --drive C=<its copy>
setlocal
set "here=%~dp0"
set "board=sample"
if /i "%~1"=="dos" set "board=dos"
if "%~1"=="" goto prepare
if /i "%~1"=="dos" goto prepare
goto usage

:prepare
set "work=%TEMP%\novlst-%board%-board"
if exist "%work%" rmdir /s /q "%work%"
if "%board%"=="dos" goto copy_dos
xcopy /e /i /q "%here%examples" "%work%" >nul
if errorlevel 1 exit /b 1
rmdir /s /q "%work%\dos-board"
goto date_listings
:copy_dos
xcopy /e /i /q "%here%examples\dos-board" "%work%" >nul
if errorlevel 1 exit /b 1

:date_listings
rem The listings carry placeholders: MM-DD-YY is today, PREV-DAY the day before. The files
rem are replaced byte for byte, their CR LF line ends kept.
powershell -NoProfile -ExecutionPolicy Bypass -Command ^
  "$today = (Get-Date).ToString('MM-dd-yy'); $before = (Get-Date).AddDays(-1).ToString('MM-dd-yy');" ^
  "$bytes = [Text.Encoding]::GetEncoding(28591);" ^
  "Get-ChildItem -LiteralPath $env:work -Recurse -File | ForEach-Object {" ^
  "  $text = $bytes.GetString([IO.File]::ReadAllBytes($_.FullName));" ^
  "  $text = $text.Replace('MM-DD-YY', $today).Replace('PREV-DAY', $before);" ^
  "  [IO.File]::WriteAllBytes($_.FullName, $bytes.GetBytes($text)) }"
if errorlevel 1 exit /b 1
findstr /s /m "MM-DD-YY" "%work%\*" >nul
if errorlevel 1 goto run
echo run-sample.cmd: PowerShell did not date the listings: the bulletins show no uploads of today 1>&2

:run

if "%board%"=="dos" goto run_dos
cd /d "%work%"
echo == novlst in %work%
"%here%novlst.exe"
goto show
:run_dos
cd /d "%work%\Pcb\NOVLST"
echo == novlst --drive C=%work% in %work%\Pcb\NOVLST
"%here%novlst.exe" --drive "C=%work%"

:show
set "status=%errorlevel%"
echo.
"%here%novlst-view.exe" "NOVLST.[0-9]*"
exit /b %status%

:usage
echo usage: %~nx0 [dos] 1>&2
exit /b 2
