@ECHO OFF
REM ZORBELIN.BAT: writes this week's and this month's birthday bulletins for one board.
REM Run it from the board's nightly event or from the Task Scheduler (see README.TXT).
REM Change the SET lines below to your board; nothing else needs changing.
REM SETLOCAL keeps its SET lines and its change of directory to this batch file: the caller's
REM window or nightly event is left where it was.
SETLOCAL

REM The board's directory: the bulletins are written here, unless ZORBELIN.DAT says otherwise.
SET BOARD=D:\BBS
REM Where you unpacked zorbelin.exe.
SET ZORBELIN=C:\Zorbelin\zorbelin.exe
REM The log: each run adds its messages, and a failure's report, at its end.
SET LOG=%BOARD%\ZORBELIN.LOG
REM The board's user database, when it is not a USERFILE.DAT in the board's directory.
REM Take out the REM in front of the line for your board and correct its path.
SET OPTIONS=
REM SET OPTIONS=--users synchronet:C:\sbbs\data\user\user.tab
REM SET OPTIONS=--users synchronet-dat:C:\sbbs\data\user\user.dat
REM SET OPTIONS=--users wwiv:C:\wwiv\data\user.lst
REM SET OPTIONS=--users mystic:C:\mystic\data\users.dat
REM SET OPTIONS=--users enigma:C:\enigma-bbs\db\user.sqlite3

CD /D "%BOARD%"
IF ERRORLEVEL 1 GOTO NOBOARD
REM A dated line before each run's messages, so that the log shows which night said what.
>>"%LOG%" ECHO --- %DATE% %TIME%
"%ZORBELIN%" %OPTIONS% >>"%LOG%" 2>&1
IF ERRORLEVEL 1 GOTO FAILED
GOTO END

:NOBOARD
ECHO ZORBELIN.BAT: there is no directory %BOARD% 1>&2
ENDLOCAL
EXIT /B 3

:FAILED
REM ERRORLEVEL is zorbelin's exit status: see "When something goes wrong" in README.TXT.
SET STATUS=%ERRORLEVEL%
ECHO ZORBELIN.BAT: zorbelin ended with status %STATUS% >>"%LOG%"
ENDLOCAL & EXIT /B %STATUS%

:END
ENDLOCAL
