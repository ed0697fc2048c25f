' After unregistration the ProgID leads nowhere: CreateObject fails with
' error 429, "ActiveX component can't create object".
'   cscript //nologo unregistered.vbs
Option Explicit
On Error Resume Next

Dim o, fails
fails = 0
Set o = CreateObject("CorvantaMD5.MD5")
If Err.Number = 429 Then
  WScript.Echo "ok   CreateObject(""CorvantaMD5.MD5"") fails with error 429"
Else
  WScript.Echo "FAIL CreateObject(""CorvantaMD5.MD5"") gave error " & Err.Number & ", expected 429"
  fails = 1
End If
WScript.Echo "DONE fails=" & fails
WScript.Quit fails
