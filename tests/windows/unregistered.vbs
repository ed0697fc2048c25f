' SPDX-License-Identifier: MIT
' After unregistration neither ProgID leads anywhere: CreateObject fails
' with error 429, "ActiveX component can't create object".
'   cscript //nologo unregistered.vbs
Option Explicit
On Error Resume Next

Dim o, fails, progId
fails = 0
For Each progId In Array("CorvantaMD5.MD5", "CorvantaMD5.Digest")
  Err.Clear
  Set o = CreateObject(progId)
  If Err.Number = 429 Then
    WScript.Echo "ok   CreateObject(""" & progId & """) fails with error 429"
  Else
    WScript.Echo "FAIL CreateObject(""" & progId & """) gave error " & Err.Number & ", expected 429"
    fails = fails + 1
  End If
Next
WScript.Echo "DONE fails=" & fails
WScript.Quit fails
