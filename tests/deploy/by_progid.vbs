' The component as an installed script host finds it: by its ProgID.
'   cscript //nologo by_progid.vbs
' Prints one line per check and "DONE fails=N", quitting with N.
Option Explicit
On Error Resume Next

Dim fails, o, r
fails = 0

Sub Expect(what, number, got, expected)
  If number <> 0 Then
    WScript.Echo "FAIL " & what & ": error " & number
    fails = fails + 1
  ElseIf CStr(got) <> CStr(expected) Then
    WScript.Echo "FAIL " & what & ": got [" & got & "], expected [" & expected & "]"
    fails = fails + 1
  Else
    WScript.Echo "ok   " & what
  End If
End Sub

Set o = CreateObject("CorvantaMD5.MD5")
Expect "CreateObject(""CorvantaMD5.MD5"")", Err.Number, IsObject(o), True
Err.Clear
If IsObject(o) Then
  r = o.MD5("abc")
  Expect "MD5(""abc"")", Err.Number, r, "D6963F7D90015098"
  Err.Clear
  o.MD5Init
  o.MD5Update 3, Array(97, 98, 99)
  o.MD5Final
  Expect "MD5Init, MD5Update, MD5Final", Err.Number, o.RegisterA, "-1739587184"
  Err.Clear
Else
  fails = fails + 1
End If

WScript.Echo "DONE fails=" & fails
WScript.Quit fails
