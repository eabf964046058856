/*
	This program determines whether the user's PC is defective.
	The PCs with the serial numbers 119, 179, 189, 190, 191, 192
	and 193 are known to be defective; every other PC is OK.
*/

#include <iostream.h>

void main()
{
	int serial;	// the serial number of the user's PC

	cout << "Enter your PC's serial number:" << endl;
	cin >> serial;

	// Compare the number with each defective serial number in turn.
	// As soon as one condition is true, the others are skipped.
	if (serial == 119)
	{
		cout << "Your PC is defective.  Please have it fixed." << endl;
	}
	else if (serial == 179)
	{
		cout << "Your PC is defective.  Please have it fixed." << endl;
	}
	else if (serial == 189)
	{
		cout << "Your PC is defective.  Please have it fixed." << endl;
	}
	else if (serial == 190)
	{
		cout << "Your PC is defective.  Please have it fixed." << endl;
	}
	else if (serial == 191)
	{
		cout << "Your PC is defective.  Please have it fixed." << endl;
	}
	else if (serial == 192)
	{
		cout << "Your PC is defective.  Please have it fixed." << endl;
	}
	else if (serial == 193)
	{
		cout << "Your PC is defective.  Please have it fixed." << endl;
	}
	else	// none of the numbers above matched
	{
		cout << "Your PC is OK" << endl;
	}

	/*
	--------------------------------------------------------------------------------
	The same program could be written with one condition, joined by ||:

	if (serial == 119 || serial == 179 || serial == 189 || serial == 190 ||
		serial == 191 || serial == 192 || serial == 193)
		cout << "Your PC is defective.  Please have it fixed." << endl;
	else
		cout << "Your PC is OK" << endl;

	|| means "or": the whole condition is true when any one of its parts is true.
	--------------------------------------------------------------------------------
	*/
}
