@ECHO OFF
REM ZORBELIN.BAT: writes this week's and this month's birthday bulletins for one board.
REM Run it from the board's nightly event or from the Task Scheduler (see README.TXT).
REM Change the SET lines below to your board; nothing else needs changing.
REM SETLOCAL keeps its SET lines and its change of directory to this batch file: the caller's
REM window or nightly event is left where it was.
SETLOCAL

REM The directory where the bulletins go (the board's own for a USERFILE.DAT board): they are
REM written here, unless ZORBELIN.DAT says otherwise.
SET BOARD=D:\BBS
REM Where you unpacked zorbelin.exe.
SET ZORBELIN=C:\Zorbelin\zorbelin.exe
REM The log: each run adds its messages, and a failure's report, at its end.
SET LOG=%BOARD%\ZORBELIN.LOG
REM The board, when its users are not a USERFILE.DAT in BOARD. Take out the REM in front of
REM the line for your board and correct its directory. --board names the board's directory, as
REM its installer laid it out, and finds the users through the board's own configuration:
REM   Synchronet   C:\sbbs\ctrl\main.ini, whose [dir] data (../data/) holds user\user.tab
REM   Mystic 1.10  C:\mystic\mystic.dat, whose data path holds users.dat
REM   WWIV 5       C:\wwiv\config.json, whose datadir (data) holds user.lst
REM   ENiGMA(1/2)  its directory's config\config.hjson and package.json, whose paths.db (db\)
REM                holds user.sqlite3
REM --users FORMAT:PATH names the database itself (README.TXT, section 3).
SET OPTIONS=
REM SET OPTIONS=--board C:\sbbs
REM SET OPTIONS=--board C:\mystic
REM SET OPTIONS=--board C:\wwiv
REM SET OPTIONS=--board C:\enigma-bbs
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
